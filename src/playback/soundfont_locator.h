// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace velmo {

// Finds the General MIDI SoundFont to play with, without any configuration: a .sf2 or .sf3 file
// that the user put in the data folder wins, then FluidSynth's own default, then the system's
// default, then any SoundFont installed.
class SoundFontLocator {
public:
    // The files tried after the data folder's, in order: FluidSynth's default
    // ("synth.default-soundfont", when it names one) and the system's default.
    static std::vector<std::filesystem::path> SystemDefaults();
    static const std::filesystem::path kSystemDefault;
    // The folders searched after the defaults, in order.
    static const std::vector<std::filesystem::path> kSystemFolders;

    explicit SoundFontLocator(std::filesystem::path dataFolder,
                              std::vector<std::filesystem::path> defaults = SystemDefaults(),
                              std::vector<std::filesystem::path> systemFolders = kSystemFolders);

    // The first candidate, or nothing when there is none.
    std::optional<std::filesystem::path> Locate() const;
    // Every SoundFont file in the order of preference, so that one that does not load can be
    // passed over for the next one.
    std::vector<std::filesystem::path> Candidates() const;

private:
    std::filesystem::path dataFolder_;
    std::vector<std::filesystem::path> defaults_;
    std::vector<std::filesystem::path> systemFolders_;
};

} // namespace velmo
