// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/smf_reader.h"

#include <compare>
#include <functional>
#include <vector>

namespace velmo {

// A SoundFont preset by its bank and program, as the synthesizer finds it.
struct PresetKey {
    int bank = 0;
    int program = 0;
    auto operator<=>(const PresetKey&) const = default;
};

inline constexpr int kDrumBank = 128;

// The presets a play of the file can select, in the order of first use, without repeats: those
// of a reset synthesizer, and each program change with the bank its channel has selected, found
// as the synthesizer finds it (exists tells which presets the SoundFont holds) with its
// fallbacks. A channel that may be a drum part counts both ways.
std::vector<PresetKey> PresetsPlayedBy(const SmfFile& file,
                                       const std::function<bool(PresetKey)>& exists);

} // namespace velmo
