#include "stored_item_head.h"

#include "stored_bytes.h"

namespace velmo {

namespace {

// The names with their length bytes, as stored.
constexpr char kTagName[] = "\003Tag";
constexpr char kCaptionName[] = "\007Caption";
constexpr char kCheckedName[] = "\007Checked";
constexpr char kIdName[] = "\002ID";
constexpr char kTemplateName[] = "\010Template";

} // namespace

std::size_t ParseStoredItemHead(std::span<const std::uint8_t> bytes, StoredItemHead& head) {
    StoredBytes in(bytes);
    head.fields = 0;
    // A property that is not there is not stored; one that is there with its value in another
    // form ends the head before it.
    StoredBytes value = in;
    if (value.TakeName(kTagName)) {
        if (!value.TakeInteger(head.tag)) {
            return in.Position();
        }
        head.fields |= StoredItemHead::kTag;
        in = value;
    }
    if (value.TakeName(kCaptionName)) {
        if (!value.TakeShortString(head.caption)) {
            return in.Position();
        }
        head.fields |= StoredItemHead::kCaption;
        in = value;
    }
    if (value.TakeName(kCheckedName)) {
        if (!value.TakeBoolean(head.checked)) {
            return in.Position();
        }
        head.fields |= StoredItemHead::kChecked;
        in = value;
    }
    if (value.TakeName(kIdName)) {
        if (!value.TakeInteger(head.id)) {
            return in.Position();
        }
        head.fields |= StoredItemHead::kId;
        in = value;
    }
    if (value.TakeName(kTemplateName)) {
        if (!value.TakeShortString(head.templateName)) {
            return in.Position();
        }
        head.fields |= StoredItemHead::kTemplate;
        in = value;
    }
    return in.Position();
}

} // namespace velmo
