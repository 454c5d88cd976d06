// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace velmo {

// The bytes of the texts read from a file that CP932 would write otherwise: the NEC and IBM rows
// name some characters twice, and only one of the codes is written for the character. A text
// value is found by where its characters lie in memory and checked against the characters it
// was read as, so it is written back with its own bytes while it is unchanged, and encoded afresh
// once it has been changed, wherever the new text lies. Few texts have such characters.
class KeptTextBytes {
public:
    // held: the text as the store holds it, read from bytes.
    void Keep(std::string_view held, std::string_view bytes);
    // The bytes held was read with; null when it was not read so, or has changed since.
    const std::string* BytesOf(std::string_view held) const;
    bool Empty() const { return kept_.empty(); }

private:
    struct Kept {
        std::string text;
        std::string bytes;
    };
    std::unordered_map<const char*, Kept> kept_;
};

} // namespace velmo
