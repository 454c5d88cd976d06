// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/damage_notes.h"
#include "playback/system_messages.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace velmo {

// A Standard MIDI File, checked and made ready to play.
struct SmfFile {
    std::uint16_t format = 0;     // 0, 1 or 2, as stored
    std::uint16_t trackCount = 0; // track chunks read
    std::uint16_t division = 0;   // as stored; bit 15 set: SMPTE frames and ticks per frame
    double lengthMicroseconds = 0;
    // The same music as one format 0 track with explicit status bytes, a tempo of at least one
    // microsecond per quarter note and a ticks-per-quarter division; nothing else in it but a
    // text event with its number in place of each of the system messages.
    std::vector<std::uint8_t> playable;
    // Messages for the device to carry out where `playable` holds their numbers.
    std::vector<SystemMessage> systemMessages;
    // What was passed over so that the rest plays.
    DamageNotes skipped;

    std::uint64_t LengthMilliseconds() const;
};

// Reads a Standard MIDI File, bare or inside a RIFF RMID wrapper. Raises SmfError with a text for
// the user when the file is not a MIDI file, is damaged beyond repair, or holds nothing to play.
// Damage it can read past is passed over and noted: keptNotes says how many notes are kept.
SmfFile ReadSmf(std::span<const std::uint8_t> bytes,
                std::size_t keptNotes = DamageNotes::kKeptByDefault);
SmfFile ReadSmfFile(const std::filesystem::path& path,
                    std::size_t keptNotes = DamageNotes::kKeptByDefault);

} // namespace velmo
