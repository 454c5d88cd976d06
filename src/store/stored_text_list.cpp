#include "stored_text_list.h"

#include "stored_bytes.h"

namespace velmo {

std::size_t ParseStoredTextList(std::span<const std::uint8_t> bytes, StoredTextList& stored) {
    StoredBytes in(bytes);
    stored.name.reset();
    stored.lineCount = 0;
    if (in.TakeName("\x04Name")) {
        stored.name = in.TakeShortString();
        if (!stored.name) {
            return 0;
        }
    }
    if (!in.TakeName("\x0FStrings.Strings") || !in.Take(ValueTag::List)) {
        return 0;
    }
    while (!in.Take(ValueTag::Null)) {
        if (stored.lineCount == StoredTextList::kMostLines) {
            return 0;
        }
        const auto line = in.TakeShortString();
        if (!line) {
            return 0;
        }
        stored.lines[stored.lineCount++] = *line;
    }
    // The end of the properties.
    return in.Take(ValueTag::Null) ? in.Position() : 0;
}

} // namespace velmo
