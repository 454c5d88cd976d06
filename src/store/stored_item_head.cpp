// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stored_item_head.h"

#include "data_item.h"
#include "kept_text_bytes.h"
#include "stored_bytes.h"

namespace velmo {

namespace {

// The names with their length bytes, as stored.
constexpr char kTag[] = "\003Tag";
constexpr char kCaption[] = "\007Caption";
constexpr char kChecked[] = "\007Checked";
constexpr char kId[] = "\002ID";
constexpr char kTemplate[] = "\010Template";

bool TakeValue(StoredBytes& at, std::int32_t& value) {
    return at.TakeInteger(value);
}
bool TakeValue(StoredBytes& at, std::string_view& value) {
    return at.TakeShortString(value);
}
bool TakeValue(StoredBytes& at, bool& value) {
    return at.TakeBoolean(value);
}

// The property called name, when it is next, with its value given to set. A property that is not
// there is simply not stored; one whose value is in another form ends the head before it (false).
template <class Value, std::size_t N, class Set>
bool TakeProperty(StoredBytes& in, const char (&name)[N], Set set) {
    StoredBytes at = in;
    if (!at.TakeExactly(name)) {
        return true;
    }
    Value value{};
    if (!TakeValue(at, value)) {
        return false;
    }
    set(value);
    in = at;
    return true;
}

} // namespace

std::size_t ReadStoredItemHead(std::span<const std::uint8_t> bytes, TDataItem& item,
                               std::string& decoded, KeptTextBytes& kept) {
    StoredBytes in(bytes);
    TakeProperty<std::int32_t>(in, kTag, [&](std::int32_t tag) { item.SetTag(tag); }) &&
        TakeProperty<std::string_view>(in, kCaption,
                                       [&](std::string_view caption) {
                                           SetStoredText(caption, decoded, kept,
                                                         [&](std::string_view text) {
                                                             item.SetCaption(text);
                                                             return item.Caption();
                                                         });
                                       }) &&
        TakeProperty<bool>(in, kChecked, [&](bool checked) { item.SetChecked(checked); }) &&
        // The number is unsigned; the file holds its 32 bits as a signed integer.
        TakeProperty<std::int32_t>(
            in, kId, [&](std::int32_t id) { item.SetID(static_cast<std::uint32_t>(id)); }) &&
        TakeProperty<std::string_view>(in, kTemplate, [&](std::string_view name) {
            SetStoredText(name, decoded, kept, [&](std::string_view text) {
                item.SetTemplate(text);
                return item.Template();
            });
        });
    return in.Position();
}

} // namespace velmo
