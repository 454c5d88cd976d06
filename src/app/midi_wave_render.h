// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace velmo {

// What "velmo-tool midi render" renders once its words are checked.
struct MidiRenderRequest {
    std::string midi;
    std::string wave;
    // The SoundFont asked for; without one, the first of the usual ones that loads.
    std::optional<std::filesystem::path> soundFont;
    // Where the usual SoundFonts are looked for first.
    std::filesystem::path dataFolder;
};

// Plays request.midi offline into the WAVE file request.wave and says on out which SoundFont it
// took and how long the sound is; progress, when given, shows how far it has come. A render
// that fails or is interrupted leaves an existing output as it was. Throws std::exception with
// the message for the user.
int RenderMidiToWave(const MidiRenderRequest& request, std::ostream& out, std::ostream* progress);

} // namespace velmo
