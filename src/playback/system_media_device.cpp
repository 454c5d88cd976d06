// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/system_media_device.h"

#include "playback/soundfont_locator.h"
#include "playback/system_audio_output.h"

namespace velmo {

// Puts the playback device together from the SoundFont candidates found for dataFolder and from
// OpenSystemAudioOutput, which is handed over as a function pointer rather than as an output
// already opened.
std::unique_ptr<FluidMediaDevice> MakeSystemMediaDevice(NoticePoster& poster,
                                                        const std::filesystem::path& dataFolder) {
    return std::make_unique<FluidMediaDevice>(poster, SoundFontLocator(dataFolder).Candidates(),
                                              &OpenSystemAudioOutput);
}

} // namespace velmo
