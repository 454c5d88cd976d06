// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/system_media_device.h"

#include "playback/fluid_media_device.h"
#include "playback/midi_port_device.h"
#include "playback/midi_port_outputs.h"
#include "playback/soundfont_locator.h"
#include "playback/system_audio_output.h"

namespace velmo {

// Chooses the playback device by whether midiPort is empty; dataFolder matters only for the
// built-in synthesizer.
std::unique_ptr<MediaDevice> MakeSystemMediaDevice(NoticePoster& poster,
                                                   const std::filesystem::path& dataFolder,
                                                   const std::string& midiPort) {
    if (!midiPort.empty()) {
        return std::make_unique<MidiPortDevice>(poster, MidiPortOutputFor(midiPort));
    }
    // Passes the whole candidate list in order of preference, not just the first file, and the
    // output opener as a function, so the device itself calls it.
    return std::make_unique<FluidMediaDevice>(poster, SoundFontLocator(dataFolder).Candidates(),
                                              &OpenSystemAudioOutput);
}

} // namespace velmo
