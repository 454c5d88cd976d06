// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

QString Utf8Text(std::string_view text);

// Texts kept as UTF-8, one after another in one buffer, and made into a QString only when a view
// asks for one: a view shows a few dozen of a million captions at a time, and a QString of each
// would take three times the room.
class Utf8Texts {
public:
    using Index = std::uint32_t;

    // Raises std::length_error when the texts would pass 4 GiB.
    Index Add(std::string_view text);
    void Clear();

    std::size_t Count() const { return ends_.size(); }
    QString Text(Index index) const;

private:
    std::string bytes_;
    // Where each text ends in bytes_; it begins where the one before it ends.
    std::vector<std::uint32_t> ends_;
};

} // namespace velmo
