// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "compact_lines.h"
#include "persistent.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

// An ordered list of lines; stored as the defined property "Strings" of TStringListProperties.
// It carries nothing for the streaming itself, as a record holds two.
class TStringList {
public:
    TStringList() = default;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;

    int Count() const { return static_cast<int>(lines_.size()); }
    // EListError outside 0..Count()-1. A line's view is valid until the list next changes.
    std::string_view Strings(int index) const;
    std::string_view operator[](int index) const { return Strings(index); }
    void SetStrings(int index, std::string_view line);
    std::span<const CompactLine> Lines() const { return lines_.Lines(); }

    // Answers the new line's position.
    int Add(std::string_view line) {
        lines_.push_back(line);
        return Count() - 1;
    }
    void Insert(int index, std::string_view line); // EListError outside 0..Count()
    void Delete(int index);                        // EListError outside 0..Count()-1
    void Clear() { lines_.clear(); }
    int IndexOf(std::string_view line) const; // exact match, or -1
    void Assign(const TStringList& source);

    // Every line followed by CR LF.
    std::string Text() const;
    // Cuts text into lines at each CR, LF or CR LF; a break at the very end starts no line,
    // an empty text gives none, and a NUL byte ends the text.
    void SetText(std::string_view text);

    friend bool operator==(const TStringList& a, const TStringList& b) {
        return std::ranges::equal(a.Lines(), b.Lines(),
                                  [](std::string_view x, std::string_view y) { return x == y; });
    }

private:
    CompactLines lines_;
};

// A string list as the streaming sees it, made by its holder while it lists its properties.
class TStringListProperties final : public TPersistent {
public:
    explicit TStringListProperties(TStringList& lines) : lines_(lines) {}
    void DefineExtraProperties(TPropertyFiler& filer) override; // Strings

private:
    TStringList& lines_;
};

} // namespace velmo
