// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "string_list.h"

#include "property_filer.h"
#include "store_errors.h"

namespace velmo {

// Keeps an ordered list of lines in lines_ and converts it to and from a single text. Strings also
// serves as the range check of SetStrings and Delete, so a bad index throws before lines_ is
// touched. Text and SetText move between the list and one string.
std::string_view TStringList::Strings(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError::IndexOutOfRange(index);
    }
    return lines_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, std::string_view line) {
    Strings(index);
    lines_[static_cast<std::size_t>(index)] = line;
}

void TStringList::Insert(int index, std::string_view line) {
    // An index equal to Count() passes and appends.
    if (index < 0 || index > Count()) {
        throw EListError::IndexOutOfRange(index);
    }
    lines_.insert(static_cast<std::size_t>(index), line);
}

void TStringList::Assign(const TStringList& source) {
    // Clearing first would otherwise destroy the very lines to be copied.
    if (&source == this) {
        return;
    }
    lines_.clear();
    for (const std::string_view line : source.Lines()) {
        lines_.push_back(line);
    }
}

void TStringList::Delete(int index) {
    Strings(index);
    lines_.erase(static_cast<std::size_t>(index));
}

int TStringList::IndexOf(std::string_view line) const {
    for (int i = 0; i < Count(); ++i) {
        if (lines_[static_cast<std::size_t>(i)].View() == line) {
            return i;
        }
    }
    return -1;
}

std::string TStringList::Text() const {
    std::string text;
    for (const CompactLine& line : lines_.Lines()) {
        text.append(line.View()).append("\r\n");
    }
    return text;
}

void TStringList::SetText(std::string_view text) {
    lines_.clear();
    text = text.substr(0, text.find('\0'));
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further break the find gives npos, which the minimum turns into the end of the
        // text.
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines_.push_back(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one break: "a\r\nb" gives "a" and "b", while "a\n\rb" gives "a", "" and
        // "b".
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
}

void TStringListProperties::DefineExtraProperties(TPropertyFiler& filer) {
    filer.DefinedStrings("Strings", lines_, lines_.Count() > 0);
}

} // namespace velmo
