// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "kept_text_bytes.h"

#include "cp932.h"

namespace velmo {

void KeptTextBytes::Keep(std::string_view held, std::string_view bytes) {
    if (!bytes.empty()) {
        kept_.insert_or_assign(held.data(), Kept{std::string(held), std::string(bytes)});
    }
}

const std::string* KeptTextBytes::BytesOf(std::string_view held) const {
    const auto found = kept_.find(held.data());
    if (found == kept_.end() || found->second.text != held) {
        return nullptr;
    }
    return &found->second.bytes;
}

StoredText DecodeStoredText(std::string_view bytes, std::string& decoded) {
    bool otherForms = false;
    const std::string_view text = Cp932ToUtf8(bytes, decoded, otherForms);
    return {text, otherForms ? bytes : std::string_view()};
}

void SetStoredText(std::string_view bytes, std::string& decoded, KeptTextBytes& kept,
                   FunctionRef<std::string_view(std::string_view)> set) {
    const StoredText stored = DecodeStoredText(bytes, decoded);
    kept.Keep(set(stored.text), stored.keptBytes);
}

} // namespace velmo
