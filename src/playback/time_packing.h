// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"

#include <cstdint>

namespace velmo {

// A time in the device's time format: milliseconds as they are, or SMPTE 24 (hours, minutes,
// seconds and frames of 1/24 s, packed).
constexpr PackedTime PackTime(std::uint64_t milliseconds, TimeFormat format) {
    if (format == TimeFormat::Milliseconds) {
        return milliseconds > UINT32_MAX ? UINT32_MAX : static_cast<PackedTime>(milliseconds);
    }
    const std::uint64_t seconds = milliseconds / 1000;
    return PackSmpte24(static_cast<std::uint32_t>(seconds / 3600),
                       static_cast<std::uint32_t>(seconds / 60 % 60),
                       static_cast<std::uint32_t>(seconds % 60),
                       static_cast<std::uint32_t>(milliseconds % 1000 * 24 / 1000));
}

// A packed SMPTE 24 time in microseconds.
constexpr std::int64_t Smpte24Microseconds(PackedTime time) {
    const std::int64_t seconds =
        SmpteHours(time) * 3600 + SmpteMinutes(time) * 60 + std::int64_t{SmpteSeconds(time)};
    return seconds * 1'000'000 + std::int64_t{SmpteFrames(time)} * 1'000'000 / 24;
}

} // namespace velmo
