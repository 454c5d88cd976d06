// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/midi_event_list.h"
#include "playback/smf_reader.h"
#include "store/function_ref.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

namespace velmo {

// Plays a MIDI file's messages out to a MIDI port, in cycles of the output's clock (frames of a
// JACK period, or microseconds of an ALSA queue): each cycle hands the messages due in it to the
// output with their offsets into it. Not thread-safe: its owner serialises calls.
//
// Manners for a hardware module: a halt while playing releases everything on the 16 channels
// (All Sound Off, All Notes Off, Reset All Controllers); a start after the beginning first sends
// the chase of what the file set up to there; notes still held at the end get their note off.
// The listener's volume goes out as the universal Master Volume message, scaled into the file's
// own. System exclusive messages are spaced as a 31,250 baud MIDI cable carries them, and what
// comes after one waits for it.
class MidiPortSequencer {
public:
    static constexpr std::uint16_t kFullMasterVolume = 16383;

    // offset: clock units into the cycle, non-decreasing; answers false when the output has no
    // room for the message now, which is then sent again in the next cycle.
    using Send = FunctionRef<bool(std::uint32_t offset, std::span<const std::uint8_t> bytes)>;

    // events: those of file; rate: clock units per second.
    void Load(SmfFile file, MidiEventList events, std::uint32_t rate);
    void Unload();

    // Plays on from the position; at the end, from the start again.
    void Start();
    // Ends the play where it stands (pause, stop); rewind also goes back to the start.
    void Halt(bool rewind);
    // Moves to that time (the length at most); while playing, what sounds is released and the
    // chase of the new place sent, else the next start sends it.
    void Seek(std::uint64_t microseconds);
    bool Playing() const { return playing_; }
    // Something is waiting to be sent, or will be while the play goes on.
    bool Busy() const { return playing_ || !pending_.empty(); }

    // 0.0 to 1.0; sent at once while playing, else when the next play starts.
    void SetVolume(double volume);

    std::uint64_t PositionMicroseconds() const;
    std::uint64_t LengthMicroseconds() const;
    bool AtEnd() const { return position_ >= endUnit_ && cursor_ >= events_.Events().size(); }

    // One cycle of the output's clock, after late units of cycles that could not run (their
    // messages go first, at offset 0). Answers whether the play reached its end in it.
    bool Cycle(std::uint64_t late, std::uint32_t units, Send send);

private:
    std::uint64_t UnitsOf(double microseconds) const;
    std::uint64_t WireUnits(std::size_t bytes) const;
    void Queue(std::span<const std::uint8_t> bytes);
    void QueueMasterVolume();
    void QueueRelease();
    void QueueChase();
    void QueueHeldNoteOffs();
    bool SendPending(std::uint32_t offset, Send send);
    // Sends one of the file's messages at offset; false when there was no room.
    bool SendEvent(const MidiEventList::Event& event, std::uint32_t offset, Send send);
    void TrackNotes(std::span<const std::uint8_t> message);

    SmfFile file_; // for the chase
    MidiEventList events_;
    std::vector<std::uint64_t> eventUnits_;
    std::uint32_t rate_ = 1;
    bool loaded_ = false;
    bool playing_ = false;
    bool starting_ = false;      // no cycle has run since the play started
    std::size_t cursor_ = 0;     // the next event to send
    std::uint64_t position_ = 0; // clock units from the start
    std::uint64_t endUnit_ = 0;
    std::uint64_t wireFreeAt_ = 0; // when the last system exclusive message is through

    // Sent at the start of the next cycle, before the file's messages.
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint32_t> pendingSizes_;

    double volume_ = 1.0;
    double receiverScale_ = 1.0; // the volume that the last master volume sent was scaled by
    std::uint16_t fileMasterVolume_ = kFullMasterVolume;
    std::array<std::bitset<128>, 16> heldNotes_;
};

} // namespace velmo
