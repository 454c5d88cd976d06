// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cp932.h"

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
    // held: the text as the store holds it, read from bytes; no bytes, nothing to keep.
    void Keep(std::string_view held, std::string_view bytes) {
        if (!bytes.empty()) {
            Note(held, bytes);
        }
    }
    // The bytes held was read with; null when it was not read so, or has changed since.
    const std::string* BytesOf(std::string_view held) const;
    bool Empty() const { return kept_.empty(); }

private:
    void Note(std::string_view held, std::string_view bytes);

    struct Kept {
        std::string text;
        std::string bytes;
    };
    std::unordered_map<const char*, Kept> kept_;
};

// The text of stored CP932 bytes, decoded in decoded's room (valid while bytes and decoded are),
// and the bytes to keep for it: the stored ones when CP932 would write the text otherwise, else
// none.
struct StoredText {
    std::string_view text;
    std::string_view keptBytes;
};
// Inline, as every text read passes here.
inline StoredText DecodeStoredText(std::string_view bytes, std::string& decoded) {
    bool otherForms = false;
    const std::string_view text = Cp932ToUtf8(bytes, decoded, otherForms);
    return {text, otherForms ? bytes : std::string_view()};
}

// Gives an object text read from stored bytes: set takes the decoded text and answers it as the
// object then holds it, for which kept notes the bytes to keep.
template <class Set>
void SetStoredText(std::string_view bytes, std::string& decoded, KeptTextBytes& kept, Set set) {
    const StoredText stored = DecodeStoredText(bytes, decoded);
    kept.Keep(set(stored.text), stored.keptBytes);
}

} // namespace velmo
