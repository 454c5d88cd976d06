// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/smf_error.h"
#include "playback/smf_reader.h"

#include <cstdint>
#include <fluidsynth.h>
#include <span>
#include <vector>

namespace {

// One synthesizer for all inputs, without a SoundFont: the player's handling of the rebuilt file
// is what is tried, not the sound.
struct Synth {
    Synth() {
        fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        settings = new_fluid_settings();
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        fluid_settings_setint(settings, "synth.reverb.active", 0);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
        synth = new_fluid_synth(settings);
    }
    fluid_settings_t* settings;
    fluid_synth_t* synth;
};

} // namespace

// Whatever the reader accepts, FluidSynth's player takes from memory and plays without hanging.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Synth synth;
    velmo::SmfFile file;
    try {
        file = velmo::ReadSmf(std::span(data, size));
    } catch (const velmo::SmfError&) {
        return 0;
    }
    fluid_player_t* player = new_fluid_player(synth.synth);
    fluid_player_add_mem(player, file.playable.data(), file.playable.size());
    fluid_player_play(player);
    std::vector<float> left(512), right(512);
    for (int block = 0; block < 200; ++block) { // about 2.3 s
        fluid_synth_write_float(synth.synth, 512, left.data(), 0, 1, right.data(), 0, 1);
    }
    delete_fluid_player(player);
    fluid_synth_system_reset(synth.synth);
    return 0;
}
