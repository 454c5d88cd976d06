// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace velmo {

// A vector of trivially copyable values whose room grows with realloc: the C library moves a
// large block by remapping its pages instead of copying them, so a list of a million entries
// grows without writing its old room again or faulting in fresh pages for a copy.
template <class T> class TrivialVector {
    static_assert(std::is_trivially_copyable_v<T>, "the values are moved as bytes");

public:
    TrivialVector() = default;
    TrivialVector(const TrivialVector&) = delete;
    TrivialVector& operator=(const TrivialVector&) = delete;
    TrivialVector(TrivialVector&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    TrivialVector& operator=(TrivialVector&& other) noexcept {
        if (this != &other) {
            std::free(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ~TrivialVector() { std::free(data_); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](std::size_t index) { return data_[index]; }
    const T& operator[](std::size_t index) const { return data_[index]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    // value is taken by value, so it may be a copy of one of the values.
    void push_back(T value) {
        if (size_ == capacity_) {
            Grow();
        }
        data_[size_++] = value;
    }
    void insert(std::size_t position, T value) {
        if (size_ == capacity_) {
            Grow();
        }
        std::memmove(data_ + position + 1, data_ + position, (size_ - position) * sizeof(T));
        data_[position] = value;
        ++size_;
    }
    void erase(std::size_t position) {
        std::memmove(data_ + position, data_ + position + 1, (size_ - position - 1) * sizeof(T));
        --size_;
    }
    void pop_back() { --size_; }
    // Keeps the first count values; count is at most size().
    void truncate(std::size_t count) { size_ = count; }
    void clear() { size_ = 0; }

private:
    void Grow() {
        const std::size_t capacity = capacity_ == 0 ? 4 : capacity_ * 2;
        void* grown = std::realloc(data_, capacity * sizeof(T));
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        data_ = static_cast<T*>(grown);
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace velmo
