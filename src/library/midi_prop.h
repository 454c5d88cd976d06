// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace velmo {

// One record's fields, carried by value between the library, playback and the dialogs.
struct TMidiProp {
    std::int32_t ID = -1;
    std::string Title;
    std::string Artist;
    std::string File;        // the file's name in the library folder, without folder
    std::int32_t Rating = 0; // 0, 1 or 2: the three faces

    friend bool operator==(const TMidiProp&, const TMidiProp&) = default;
};

} // namespace velmo
