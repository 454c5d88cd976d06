// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"

#include <filesystem>
#include <memory>
#include <string>

namespace velmo {

// The device the window plays through: without a MIDI port, the built-in synthesizer with the
// SoundFont found from the data folder and the desktop's sound output; with one (jack:CLIENT:PORT
// or alsa:CLIENT:PORT), that port.
std::unique_ptr<MediaDevice> MakeSystemMediaDevice(NoticePoster& poster,
                                                   const std::filesystem::path& dataFolder,
                                                   const std::string& midiPort = {});

} // namespace velmo
