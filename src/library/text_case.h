#pragma once

#include <string>

namespace velmo {

// Unicode lower case of UTF-8 text; Japanese characters have no case and stay as they are.
std::string LowerCase(const std::string& text);

// Whether needle occurs in haystack. An empty needle occurs nowhere. UTF-8 lets a plain byte
// search match only on whole characters.
bool ContainsText(const std::string& haystack, const std::string& needle);

} // namespace velmo
