// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer module: rendering needs FluidSynth and the many libraries it brings, which
// velmo-tool loads only for "midi render" instead of at every start.
#include "app/midi_wave_render.h"

extern "C" __attribute__((visibility("default"))) velmo::MidiWaveRenderer
velmo_midi_wave_renderer() {
    return &velmo::RenderMidiToWave;
}
