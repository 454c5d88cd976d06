// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace velmo {

// The record list as the library fills it. The window implements it over its icon list; the
// library operations that fill it take it as a parameter.
class RecordListView {
public:
    virtual ~RecordListView() = default;

    virtual void Clear() = 0;
    // imageIndex is the rating's face (0, 1 or 2); data is the record's ID. The caption is asked
    // of a RecordCaptionSource when the entry is shown, so the list holds no copy of it.
    virtual void AppendEntry(int imageIndex, std::int32_t data) = 0;
};

// A listed record's caption by the record's ID, as the library holds it now; "" for an ID it
// does not hold. Valid until the library changes.
class RecordCaptionSource {
public:
    virtual ~RecordCaptionSource() = default;

    virtual std::string_view RecordCaption(std::int32_t id) const = 0;
};

} // namespace velmo
