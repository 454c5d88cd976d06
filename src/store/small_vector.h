// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "object_pool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace velmo {

// A vector whose first N elements live inside it: a record's text values and their lines are
// almost always one or two, and a separate block for each would cost more than they do.
// Larger lists move to a pooled block.
template <class T, std::size_t N> class SmallVector {
public:
    SmallVector() = default;
    SmallVector(const SmallVector& other) { Append(other); }
    SmallVector& operator=(const SmallVector& other) {
        if (this != &other) {
            clear();
            Append(other);
        }
        return *this;
    }
    ~SmallVector() {
        clear();
        if (OnHeap()) {
            FreePooled(heap_, capacity_ * sizeof(T));
        }
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return OnHeap() ? heap_ : std::launder(reinterpret_cast<T*>(inline_)); }
    const T* data() const {
        return OnHeap() ? heap_ : std::launder(reinterpret_cast<const T*>(inline_));
    }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t index) { return data()[index]; }
    const T& operator[](std::size_t index) const { return data()[index]; }

    // value is taken by value, so it may be a copy of one of the elements.
    T& push_back(T value) {
        if (size_ == capacity_) {
            Grow(static_cast<std::size_t>(capacity_) * 2);
        }
        T* slot = ::new (static_cast<void*>(data() + size_)) T(std::move(value));
        ++size_;
        return *slot;
    }
    void insert(std::size_t position, T value) {
        push_back(std::move(value));
        std::rotate(begin() + position, end() - 1, end());
    }
    void erase(std::size_t position) {
        std::move(begin() + position + 1, end(), begin() + position);
        std::destroy_at(end() - 1);
        --size_;
    }
    void clear() {
        std::destroy(begin(), end());
        size_ = 0;
    }

private:
    static_assert(alignof(T) <= alignof(void*), "pooled blocks have pointer alignment");

    bool OnHeap() const { return capacity_ > N; }

    void Append(const SmallVector& other) {
        if (other.size_ > capacity_) {
            Grow(other.size_);
        }
        for (const T& element : other) {
            push_back(element);
        }
    }

    void Grow(std::size_t capacity) {
        auto* grown = static_cast<T*>(AllocatePooled(capacity * sizeof(T)));
        std::uninitialized_move(begin(), end(), grown);
        std::destroy(begin(), end());
        if (OnHeap()) {
            FreePooled(heap_, capacity_ * sizeof(T));
        }
        heap_ = grown;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }

    union {
        alignas(T) std::byte inline_[N * sizeof(T)];
        T* heap_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = N;
};

} // namespace velmo
