// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/smf_error.h"
#include "playback/smf_reader.h"

#include <cstdint>
#include <cstdlib>
#include <span>

// Any input either is refused with SmfError or gives a playable file that reads back the same
// (but for the numbers of system messages, which the reader takes for text events).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const velmo::SmfFile file = velmo::ReadSmf(std::span(data, size));
        const velmo::SmfFile again = velmo::ReadSmf(file.playable);
        if ((file.systemMessages.empty() && again.playable != file.playable) ||
            again.lengthMicroseconds != file.lengthMicroseconds) {
            std::abort();
        }
    } catch (const velmo::SmfError&) {
    }
    return 0;
}
