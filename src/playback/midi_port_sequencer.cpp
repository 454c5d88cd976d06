// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/midi_port_sequencer.h"

#include "playback/chase.h"

#include <algorithm>
#include <cmath>

namespace velmo {

namespace {

// Turns a loaded file's events into sends timed in the output's clock. Load works out each event's
// unit once; Start, Halt, Seek and SetVolume send nothing themselves but queue messages, which the
// next Cycle sends ahead of the file's own. Cycle then moves the cursor through the events due
// before its end and stops at a message the output refuses, to try it again in the next cycle. The
// held notes and the volume scale are tracked on the way, for a later start or the end to go by.
constexpr int kChannels = 16;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kAllSoundOff = 120;
constexpr std::uint8_t kResetAllControllers = 121;
constexpr std::uint8_t kAllNotesOff = 123;
// A byte on a 31,250 baud MIDI cable: start bit, eight bits, stop bit.
constexpr std::uint64_t kWireNanosecondsPerByte = 320'000;

using Kind = MidiEventList::Kind;

bool OccupiesWire(Kind kind) {
    return kind != Kind::Channel;
}

// The universal Master Volume message to every device: F0 7F 7F 04 01 LSB MSB F7.
std::array<std::uint8_t, 8> MasterVolumeMessage(std::uint8_t device, std::uint16_t value) {
    return {0xF0,
            0x7F,
            device,
            0x04,
            0x01,
            static_cast<std::uint8_t>(value & 0x7F),
            static_cast<std::uint8_t>(value >> 7 & 0x7F),
            0xF7};
}

} // namespace

void MidiPortSequencer::Load(SmfFile file, MidiEventList events, std::uint32_t rate) {
    file_ = std::move(file);
    events_ = std::move(events);
    rate_ = std::max<std::uint32_t>(rate, 1);
    eventUnits_.clear();
    eventUnits_.reserve(events_.Events().size());
    for (const MidiEventList::Event& event : events_.Events()) {
        eventUnits_.push_back(UnitsOf(event.microseconds));
    }
    // Rounded up, so that the play does not end short of the length: 1,000,001 microseconds at
    // 48,000 units per second are 48,000.048 units and end at 48,001.
    endUnit_ = static_cast<std::uint64_t>(std::ceil(events_.LengthMicroseconds() * rate_ / 1e6));
    loaded_ = true;
    playing_ = false;
    position_ = 0;
    cursor_ = 0;
}

void MidiPortSequencer::Unload() {
    // Before the file is dropped, so that a running play still queues its release. The queue
    // outlives the file, and later cycles send it.
    Halt(true);
    file_ = SmfFile();
    events_ = MidiEventList();
    eventUnits_.clear();
    loaded_ = false;
    endUnit_ = 0;
}

std::uint64_t MidiPortSequencer::UnitsOf(double microseconds) const {
    return static_cast<std::uint64_t>(std::llround(microseconds * rate_ / 1e6));
}

std::uint64_t MidiPortSequencer::WireUnits(std::size_t bytes) const {
    // Rounded up, so that the next message never goes too early: 8 bytes take 2.56 ms, which at
    // 48,000 units per second is 122.88 units, counted as 123.
    return (bytes * kWireNanosecondsPerByte * rate_ + 999'999'999) / 1'000'000'000;
}

void MidiPortSequencer::Start() {
    if (!loaded_ || playing_) {
        return;
    }
    if (AtEnd()) {
        position_ = 0;
        cursor_ = 0;
    }
    // No event lies before the cursor, so there is no state to chase, and the file's own volume
    // counts from full again.
    if (cursor_ == 0) {
        fileMasterVolume_ = kFullMasterVolume;
        // The receiver may still hold a volume of ours from an earlier play.
        if (volume_ < 1 || receiverScale_ < 1) {
            QueueMasterVolume();
        }
    } else {
        QueueChase();
        if (receiverScale_ != volume_) {
            QueueMasterVolume(); // changed while paused
        }
    }
    // A start from 0 would otherwise wait for the wire time of a system exclusive message sent
    // late in the earlier play.
    wireFreeAt_ = position_;
    playing_ = true;
    starting_ = true;
}

void MidiPortSequencer::Halt(bool rewind) {
    // A halt of a play already paused queues no second release; it can still rewind.
    if (playing_) {
        QueueRelease();
        playing_ = false;
    }
    if (rewind) {
        position_ = 0;
        cursor_ = 0;
    }
}

void MidiPortSequencer::Seek(std::uint64_t microseconds) {
    if (!loaded_) {
        return;
    }
    if (playing_) {
        QueueRelease();
    }
    position_ = std::min(UnitsOf(static_cast<double>(microseconds)), endUnit_);
    // The first event at or after the position, so events on it are sent and only earlier ones are
    // left to the chase: with events at 0, 480, 480 and 960, a seek to 480 puts the cursor at 1.
    cursor_ = static_cast<std::size_t>(
        std::lower_bound(eventUnits_.begin(), eventUnits_.end(), position_) - eventUnits_.begin());
    wireFreeAt_ = position_;
    if (playing_ && cursor_ > 0) {
        QueueChase();
    }
}

void MidiPortSequencer::SetVolume(double volume) {
    if (volume == volume_) {
        return;
    }
    volume_ = volume;
    if (playing_) {
        QueueMasterVolume();
    }
}

std::uint64_t MidiPortSequencer::PositionMicroseconds() const {
    // The last cycle may run past the end, and the end itself was rounded up, hence two limits:
    // unit 48,001 at 48,000 per second gives 1,000,020 microseconds, cut to a length of 1,000,001.
    const std::uint64_t microseconds = std::min(position_, endUnit_) * 1'000'000 / rate_;
    return std::min(microseconds, LengthMicroseconds());
}

std::uint64_t MidiPortSequencer::LengthMicroseconds() const {
    return static_cast<std::uint64_t>(events_.LengthMicroseconds());
}

void MidiPortSequencer::Queue(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    pendingSizes_.push_back(static_cast<std::uint32_t>(bytes.size()));
}

void MidiPortSequencer::QueueMasterVolume() {
    // The file's volume times the listener's: 8192 at 0.5 goes out as 4096, that is LSB 0 and MSB
    // 32.
    const auto value = static_cast<std::uint16_t>(std::lround(fileMasterVolume_ * volume_));
    Queue(MasterVolumeMessage(0x7F, value));
    receiverScale_ = volume_;
}

void MidiPortSequencer::QueueRelease() {
    for (int channel = 0; channel < kChannels; ++channel) {
        const auto status = static_cast<std::uint8_t>(kControlChange | channel);
        for (std::uint8_t controller : {kAllSoundOff, kAllNotesOff, kResetAllControllers}) {
            const std::uint8_t message[] = {status, controller, 0};
            Queue(message);
        }
        // The release ends these notes, so the end of a later play must not send note offs for
        // them.
        heldNotes_[channel].reset();
    }
}

void MidiPortSequencer::QueueChase() {
    // Everything before the next message to send. Half a microsecond on, so that the time of
    // the message's own tick is not rounded down to the tick before it.
    const double next = cursor_ < events_.Events().size()
                            ? events_.Events()[cursor_].microseconds + 0.5
                            : events_.LengthMicroseconds();
    // The receiver kept the system messages through the pause, and a stop: only the channels'
    // state is sent again.
    for (const std::vector<std::uint8_t>& event : ChaseAt(file_, next).events) {
        if (event[0] < 0xF0) {
            Queue(event);
        }
    }
}

void MidiPortSequencer::QueueHeldNoteOffs() {
    // Only the keys still held get a note off. Unlike the All Sound Off of a release, this lets
    // the last notes fade in their own way.
    for (int channel = 0; channel < kChannels; ++channel) {
        for (int key = 0; key < 128; ++key) {
            if (heldNotes_[channel].test(key)) {
                const std::uint8_t message[] = {static_cast<std::uint8_t>(0x80 | channel),
                                                static_cast<std::uint8_t>(key), 0};
                Queue(message);
            }
        }
        heldNotes_[channel].reset();
    }
}

void MidiPortSequencer::TrackNotes(std::span<const std::uint8_t> message) {
    const int channel = message[0] & 0x0F;
    switch (message[0] & 0xF0) {
    case 0x90:
        // A note on with velocity 0 is a note off: 90 3C 00 clears key 60.
        heldNotes_[channel].set(message[1], message[2] != 0);
        break;
    case 0x80:
        heldNotes_[channel].reset(message[1]);
        break;
    case kControlChange:
        if (message[1] == kAllSoundOff || message[1] == kAllNotesOff) {
            heldNotes_[channel].reset();
        }
        break;
    default:
        break;
    }
}

bool MidiPortSequencer::SendPending(std::uint32_t offset, Send send) {
    std::size_t sent = 0, bytes = 0;
    // Stops at the first refusal to keep the order. If messages of 3, 8 and 3 bytes are queued and
    // the third is refused, 11 bytes and two sizes are erased, and the third opens the next cycle.
    for (; sent < pendingSizes_.size(); ++sent) {
        const std::uint32_t size = pendingSizes_[sent];
        if (!send(offset, std::span(pending_).subspan(bytes, size))) {
            break;
        }
        bytes += size;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(bytes));
    pendingSizes_.erase(pendingSizes_.begin(),
                        pendingSizes_.begin() + static_cast<std::ptrdiff_t>(sent));
    return pendingSizes_.empty();
}

bool MidiPortSequencer::SendEvent(const MidiEventList::Event& event, std::uint32_t offset,
                                  Send send) {
    const std::span<const std::uint8_t> bytes = events_.Bytes(event);
    switch (event.kind) {
    case Kind::Channel:
        if (!send(offset, bytes)) {
            return false;
        }
        // Only after the send: a refused message comes round again and must not count as sounding
        // yet.
        TrackNotes(bytes);
        return true;
    case Kind::SysEx:
        return send(offset, bytes);
    case Kind::MasterVolume: {
        // The listener's volume scales the file's own, as a mixer's fader would.
        const auto value = static_cast<std::uint16_t>((bytes[6] & 0x7F) << 7 | (bytes[5] & 0x7F));
        const auto scaled = static_cast<std::uint16_t>(std::lround(value * volume_));
        const auto message = MasterVolumeMessage(bytes[2], scaled);
        if (!send(offset, volume_ < 1 ? std::span<const std::uint8_t>(message) : bytes)) {
            return false;
        }
        fileMasterVolume_ = value;
        receiverScale_ = volume_;
        return true;
    }
    case Kind::SystemOn:
        if (!send(offset, bytes)) {
            return false;
        }
        // The reset brings the receiver's master volume back to full.
        fileMasterVolume_ = kFullMasterVolume;
        receiverScale_ = 1;
        if (volume_ < 1) {
            // Only queued here; Cycle sends it at the reset's own offset, before the next event.
            QueueMasterVolume();
        }
        return true;
    }
    return true;
}

bool MidiPortSequencer::Cycle(std::uint64_t late, std::uint32_t units, Send send) {
    // Runs even when nothing plays, since the release after a halt and the note offs after the end
    // are still waiting. If some of it does not fit, the file's events wait too.
    const bool roomLeft = SendPending(0, send);
    if (!playing_) {
        return false;
    }
    // The play begins with the first cycle that runs after its start, whatever was missed
    // before it.
    position_ += starting_ ? 0 : late;
    starting_ = false;
    const std::uint64_t cycleEnd = position_ + units;
    const auto& events = events_.Events();
    while (roomLeft && cursor_ < events.size()) {
        const MidiEventList::Event& event = events[cursor_];
        // The latest of the event's own time, the end of the last system exclusive message and
        // now. In a cycle from 400 to 656, an event at 480 with the wire busy until 523 goes at
        // offset 123; an overdue one goes at 0.
        const std::uint64_t due = std::max({eventUnits_[cursor_], wireFreeAt_, position_});
        if (due >= cycleEnd) {
            break;
        }
        const auto offset = static_cast<std::uint32_t>(due - position_);
        if (!SendEvent(event, offset, send)) {
            break;
        }
        if (OccupiesWire(event.kind)) {
            wireFreeAt_ = due + WireUnits(event.size);
        }
        ++cursor_;
        // The cursor has already moved on, so a volume that finds no room does not make the reset
        // go out twice.
        if (!pendingSizes_.empty() && !SendPending(offset, send)) {
            break; // a reset's volume that did not fit: the rest waits for it
        }
    }
    // Time runs on even when the output was full; the events left behind are overdue in the next
    // cycle.
    position_ = cycleEnd;
    // The end also waits for the cursor, so events that found no room are still sent after the
    // length has passed.
    if (!AtEnd()) {
        return false;
    }
    QueueHeldNoteOffs();
    playing_ = false;
    return true;
}

} // namespace velmo
