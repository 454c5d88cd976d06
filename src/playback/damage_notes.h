// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmo {

// What a reader passed over so that the rest plays, one line each (where and what). Only the
// first few lines are kept and the rest counted, so that a file of millions of stray bytes costs
// no more memory than its music; a reader that only plays keeps none.
class DamageNotes {
public:
    static constexpr std::size_t kKeptByDefault = 20;

    explicit DamageNotes(std::size_t keep = kKeptByDefault) : keep_(keep) {}

    // line: called only when the line is kept.
    template <class MakeLine> void Add(MakeLine&& line) {
        if (kept_.size() < keep_) {
            kept_.push_back(std::forward<MakeLine>(line)());
        } else {
            ++more_;
        }
    }

    const std::vector<std::string>& Kept() const { return kept_; }
    // Those counted but not kept.
    std::uint64_t More() const { return more_; }
    std::uint64_t Count() const { return kept_.size() + more_; }
    bool Empty() const { return Count() == 0; }
    // Forgets the lines added after the first `count`.
    void KeepFirst(std::uint64_t count) {
        if (count <= kept_.size()) {
            kept_.resize(count);
            more_ = 0;
        } else {
            more_ = count - kept_.size();
        }
    }

private:
    std::size_t keep_;
    std::vector<std::string> kept_;
    std::uint64_t more_ = 0;
};

} // namespace velmo
