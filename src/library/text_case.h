// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace velmo {

// Unicode lower case of UTF-8 text; Japanese characters have no case and stay as they are.
std::string LowerCase(std::string_view text);

// LowerCase for many texts in a row, reusing its buffers: the answer stays valid until the next
// call.
class CaseFolder {
public:
    const std::string& Lower(std::string_view text);

private:
    std::u16string utf16_;
    std::u16string lowered_;
    std::string result_;
};

// Whether needle occurs in haystack. An empty needle occurs nowhere. UTF-8 lets a plain byte
// search match only on whole characters.
bool ContainsText(std::string_view haystack, std::string_view needle);

} // namespace velmo
