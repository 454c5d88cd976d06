// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/audio_output.h"

#include <memory>

namespace velmo {

// The desktop's sound: PulseAudio (also served by PipeWire), else ALSA, else silent rendering in
// real time. JACK is never tried: its client may start a sound server of its own. The stream is
// open only while something sounds.
std::unique_ptr<AudioOutput> OpenSystemAudioOutput(fluid_settings_t* settings,
                                                   RenderFunction render);

} // namespace velmo
