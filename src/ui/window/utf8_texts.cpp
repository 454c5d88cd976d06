// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/utf8_texts.h"

#include <limits>
#include <stdexcept>

namespace velmo {

// Packs texts end to end and finds each by its end offset; an index counts texts in the order
// added.
Utf8Texts::Index Utf8Texts::Add(std::string_view text) {
    // Subtracting from the limit keeps the sum of sizes from overflowing.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - bytes_.size()) {
        throw std::length_error("texts too long");
    }
    bytes_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    return static_cast<Index>(ends_.size() - 1);
}

void Utf8Texts::Clear() {
    bytes_.clear();
    ends_.clear();
}

QString Utf8Texts::Text(Index index) const {
    if (index >= ends_.size()) {
        return {};
    }
    // With "ab" and "cde" added, ends_ holds 2 and 5: index 1 begins at 2 and takes 3 bytes.
    const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    return Utf8Text(std::string_view(bytes_).substr(begin, ends_[index] - begin));
}

QString Utf8Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace velmo
