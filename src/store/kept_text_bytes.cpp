// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kept_text_bytes.h"

namespace velmo {

void KeptTextBytes::Note(std::string_view held, std::string_view bytes) {
    // An earlier entry at this address is replaced, since its memory may now hold another text.
    // The address serves only as a key and is never read through.
    kept_.insert_or_assign(held.data(), Kept{std::string(held), std::string(bytes)});
}

const std::string* KeptTextBytes::BytesOf(std::string_view held) const {
    const auto found = kept_.find(held.data());
    if (found == kept_.end() || found->second.text != held) {
        return nullptr;
    }
    return &found->second.bytes;
}

} // namespace velmo
