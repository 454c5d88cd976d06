// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "persistent.h"
#include "small_vector.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

// An ordered list of lines; stored as the defined property "Strings".
class TStringList : public TPersistent {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    // EListError outside 0..Count()-1.
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void SetStrings(int index, std::string line);
    std::span<const std::string> Lines() const { return {lines_.begin(), lines_.end()}; }

    // Answers the new line's position.
    int Add(std::string line) {
        lines_.push_back(std::move(line));
        return Count() - 1;
    }
    void Insert(int index, std::string line); // EListError outside 0..Count()
    void Delete(int index);                   // EListError outside 0..Count()-1
    void Clear() { lines_.clear(); }
    int IndexOf(std::string_view line) const; // exact match, or -1
    void Assign(const TStringList& source) { lines_ = source.lines_; }

    // Every line followed by CR LF.
    std::string Text() const;
    // Cuts text into lines at each CR, LF or CR LF; a break at the very end starts no line,
    // an empty text gives none, and a NUL byte ends the text.
    void SetText(std::string_view text);

    void DefineExtraProperties(TPropertyFiler& filer) override; // Strings

    friend bool operator==(const TStringList& a, const TStringList& b) {
        return std::ranges::equal(a.lines_, b.lines_);
    }

private:
    SmallVector<std::string, 1> lines_; // a record's text values have one line each
};

} // namespace velmo
