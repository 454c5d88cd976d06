// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/chase.h"

#include "playback/smf_track_writer.h"
#include "playback/system_messages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace velmo {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kTextEvent = 0x01;
constexpr std::uint8_t kTempo = 0x51;

// Controller numbers. The four selection numbers, 98 to 101, must stay a closed run from kNrpnLsb
// to kRpnMsb, because Emit tests for them as a range.
constexpr int kBankSelect = 0;
constexpr int kDataEntry = 6;
constexpr int kBankSelectLsb = 32;
constexpr int kDataEntryLsb = 38;
constexpr int kDataIncrement = 96;
constexpr int kDataDecrement = 97;
constexpr int kNrpnLsb = 98;
constexpr int kNrpnMsb = 99;
constexpr int kRpnLsb = 100;
constexpr int kRpnMsb = 101;
constexpr int kAllSoundOff = 120;
constexpr int kResetAllControllers = 121;
constexpr int kAllNotesOff = 123;

// The number a text event of the play holds, when it stands for a system message.
std::optional<std::size_t> SystemMessageNumber(Bytes event, std::size_t count) {
    // The layout expected is FF 01, one length byte, then decimal digits: FF 01 02 31 32 holds 12.
    // The number is an index, so with a count of 12 it is already out of range and gives nothing.
    if (event.size() < 4 || event[0] != kMeta || event[1] != kTextEvent) {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (std::uint8_t digit : event.subspan(3)) {
        number = number * 10 + (digit - '0');
    }
    return number < count ? std::optional(number) : std::nullopt;
}

// One channel's state as its messages leave it.
struct ChannelState {
    // A parameter is known by its kind and both number bytes, so an RPN and an NRPN of the same
    // number are kept apart. A value byte of -1 was not set and is not sent.
    struct Parameter {
        bool registered;
        std::uint8_t msb, lsb;
        int valueMsb = -1, valueLsb = -1;
    };

    // The last value by controller number; -1 means not set, and Emit then leaves the receiver at
    // its reset value. Data entry (6 and 38) is not stored here, since it means nothing without
    // the parameter it was for.
    std::array<int, 128> controllers;
    int program = -1;
    int soundBankMsb = -1, soundBankLsb = -1; // the bank the program was chosen from
    int pitchBend = -1;
    int pressure = -1;
    std::vector<Parameter> parameters;
    bool registeredSelected = true; // whether RPN or NRPN numbers were set last

    ChannelState() { controllers.fill(-1); }

    // Sorts a control change by what it leaves behind: data entry goes to the selected parameter,
    // a reset clears part of the state, and the cases that break are stored under their number.
    void Control(int number, int value) {
        switch (number) {
        case kDataEntry:
        case kDataEntryLsb:
            SetParameter(number == kDataEntry, value);
            return;
        case kDataIncrement:
        case kDataDecrement:
        case kAllSoundOff:
        case kAllNotesOff:
            return; // steps and note releases leave nothing to chase
        case kResetAllControllers:
            ResetControllers();
            return;
        case kNrpnLsb:
        case kNrpnMsb:
            registeredSelected = false;
            break;
        case kRpnLsb:
        case kRpnMsb:
            registeredSelected = true;
            break;
        default:
            break;
        }
        controllers[number] = value;
    }

    // Files a data entry under the parameter selected at this moment. Controllers 101=0, 100=0,
    // 6=12 give the registered parameter 0/0 with valueMsb 12. Both halves of the selection must
    // have been set, and 127/127 is MIDI's "none selected".
    void SetParameter(bool msb, int value) {
        const int selectedMsb = controllers[registeredSelected ? kRpnMsb : kNrpnMsb];
        const int selectedLsb = controllers[registeredSelected ? kRpnLsb : kNrpnLsb];
        if (selectedMsb < 0 || selectedLsb < 0 || (selectedMsb == 127 && selectedLsb == 127)) {
            return; // no parameter selected: data entry does nothing
        }
        Parameter* parameter = nullptr;
        // Setting a parameter again updates its entry, so the list has one entry per parameter, in
        // the order they were first set.
        for (Parameter& each : parameters) {
            if (each.registered == registeredSelected && each.msb == selectedMsb &&
                each.lsb == selectedLsb) {
                parameter = &each;
            }
        }
        if (parameter == nullptr) {
            parameters.push_back({registeredSelected, static_cast<std::uint8_t>(selectedMsb),
                                  static_cast<std::uint8_t>(selectedLsb)});
            parameter = &parameters.back();
        }
        (msb ? parameter->valueMsb : parameter->valueLsb) = value;
    }

    // As the General MIDI recommendation for Reset All Controllers has it: bank, volume, pan,
    // the sound and effect controllers, program and parameter values stay.
    void ResetControllers() {
        for (int number = 0; number < 128; ++number) {
            // Modulation (1) and sustain (64), for example, go back to -1 while volume (7) stays.
            // Controllers 98 to 101 are cleared too, so data entry does nothing until a parameter
            // is selected anew.
            const bool kept = number == kBankSelect || number == kBankSelectLsb || number == 7 ||
                              number == 10 || (number >= 70 && number <= 79) ||
                              (number >= 91 && number <= 95) || number >= 122;
            if (!kept) {
                controllers[number] = -1;
            }
        }
        pitchBend = -1;
        pressure = -1;
    }

    // Appends the messages that bring a freshly reset channel to this state. Their order counts:
    // the program's bank before the program, and the parameters before the final selection,
    // because sending a parameter changes the selection.
    void Emit(int channel, std::vector<std::vector<std::uint8_t>>& out) const {
        const auto status = [channel](int kind) {
            return static_cast<std::uint8_t>(kind | channel);
        };
        const auto control = [&](int number, int value) {
            out.push_back({status(0xB0), static_cast<std::uint8_t>(number),
                           static_cast<std::uint8_t>(value)});
        };
        if (program >= 0) {
            if (soundBankMsb >= 0) {
                control(kBankSelect, soundBankMsb);
            }
            if (soundBankLsb >= 0) {
                control(kBankSelectLsb, soundBankLsb);
            }
            out.push_back({status(0xC0), static_cast<std::uint8_t>(program)});
        }
        for (int number = 0; number < 128; ++number) {
            const bool selection = number >= kNrpnLsb && number <= kRpnMsb;
            // A bank select takes effect with the next program change. If bank 8 and program 5
            // were followed by bank 16 alone, this sends 8, the program, then 16 from this loop. A
            // bank unchanged since the program has been sent above and is skipped.
            const bool bankAsChosen =
                program >= 0 && ((number == kBankSelect && controllers[number] == soundBankMsb) ||
                                 (number == kBankSelectLsb && controllers[number] == soundBankLsb));
            if (controllers[number] >= 0 && !selection && !bankAsChosen) {
                control(number, controllers[number]);
            }
        }
        for (const Parameter& parameter : parameters) {
            control(parameter.registered ? kRpnMsb : kNrpnMsb, parameter.msb);
            control(parameter.registered ? kRpnLsb : kNrpnLsb, parameter.lsb);
            if (parameter.valueMsb >= 0) {
                control(kDataEntry, parameter.valueMsb);
            }
            if (parameter.valueLsb >= 0) {
                control(kDataEntryLsb, parameter.valueLsb);
            }
        }
        // The selection last made, so that later data entries go where they went.
        const int selectedMsb = registeredSelected ? kRpnMsb : kNrpnMsb;
        const int selectedLsb = registeredSelected ? kRpnLsb : kNrpnLsb;
        // The halves are tested separately, as the play may have set just one of them.
        if (controllers[selectedMsb] >= 0) {
            control(selectedMsb, controllers[selectedMsb]);
        }
        if (controllers[selectedLsb] >= 0) {
            control(selectedLsb, controllers[selectedLsb]);
        }
        if (pitchBend >= 0) {
            // The 14-bit value goes out low seven bits first: the centre, 8192, becomes 0 and 64.
            out.push_back({status(0xE0), static_cast<std::uint8_t>(pitchBend & 0x7F),
                           static_cast<std::uint8_t>(pitchBend >> 7)});
        }
        if (pressure >= 0) {
            out.push_back({status(0xD0), static_cast<std::uint8_t>(pressure)});
        }
    }
};

// Folds a play's events, given to Take in order, into the state they leave. System messages are
// kept as a list, since their effect is not known here, while channel messages are reduced to last
// values in sixteen ChannelStates. Tempo and Events read the result at any point. The system
// messages are held as a span, so their storage must outlive the chaser.
class StateChaser {
public:
    explicit StateChaser(std::span<const SystemMessage> systemMessages)
        : systemMessages_(systemMessages) {}

    // Expects a complete event that begins with its status byte; the methods below read its data
    // bytes by position.
    void Take(Bytes event) {
        const std::uint8_t status = event[0];
        if (status == kMeta) {
            TakeMeta(event);
        } else if (status == 0xF0) {
            system_.emplace_back(event.begin(), event.end());
        } else {
            TakeChannelMessage(event);
        }
    }

    std::uint32_t Tempo() const { return tempo_; }

    std::vector<std::vector<std::uint8_t>> Events() const {
        std::vector<std::vector<std::uint8_t>> out;
        // The system on comes first because it resets the receiver and would undo whatever was
        // sent before it. The channels come last, on top of the system messages.
        if (!systemOn_.empty()) {
            out.push_back(systemOn_);
        }
        out.insert(out.end(), system_.begin(), system_.end());
        for (int channel = 0; channel < 16; ++channel) {
            channels_[channel].Emit(channel, out);
        }
        return out;
    }

private:
    void TakeMeta(Bytes event) {
        if (event[1] == kTempo && event.size() >= 6) {
            // Three bytes, highest first: 07 A1 20 is 500,000 microseconds per quarter note.
            tempo_ = static_cast<std::uint32_t>(event[3] << 16 | event[4] << 8 | event[5]);
            return;
        }
        const auto number = SystemMessageNumber(event, systemMessages_.size());
        if (!number) {
            return;
        }
        if (systemMessages_[*number].kind == SystemMessage::Kind::SystemOn) {
            // Resets everything before it.
            systemOn_.assign(event.begin(), event.end());
            // What came before a system on need not be sent, so the list and the channels start
            // over. The tempo stays, as it belongs to the play and not to the synthesizer.
            system_.clear();
            channels_ = {};
        } else {
            // Kept as the text event itself, in one list with the system exclusive messages, so
            // that the two kinds stay in the order they were played.
            system_.emplace_back(event.begin(), event.end());
        }
    }

    void TakeChannelMessage(Bytes event) {
        ChannelState& channel = channels_[event[0] & 0x0F];
        switch (event[0] & 0xF0) {
        case 0xB0:
            channel.Control(event[1], event[2]);
            break;
        case 0xC0:
            channel.program = event[1];
            // The bank is copied now because a later bank select does not touch the sounding
            // program; Emit needs both the bank as chosen and the bank as last set.
            channel.soundBankMsb = channel.controllers[kBankSelect];
            channel.soundBankLsb = channel.controllers[kBankSelectLsb];
            break;
        case 0xD0:
            channel.pressure = event[1];
            break;
        case 0xE0:
            // The low seven bits come first in the message: data bytes 0 and 64 give 8192, the
            // centre.
            channel.pitchBend = event[2] << 7 | event[1];
            break;
        default:
            break; // notes and key pressure
        }
    }

    std::span<const SystemMessage> systemMessages_;
    // The tempo a standard MIDI file has until it sets one: 120 quarter notes a minute.
    std::uint32_t tempo_ = 500000;
    std::vector<std::uint8_t> systemOn_;
    std::vector<std::vector<std::uint8_t>> system_;
    std::array<ChannelState, 16> channels_;
};

} // namespace

// Walks the play from its start and hands the chaser what lies before the wanted time. Time turns
// into ticks by the tempo in force, so the target tick is worked out anew for each event and moves
// when a tempo change is passed.
ChasedState ChaseAt(Bytes playable, std::span<const SystemMessage> systemMessages,
                    double microseconds) {
    PlayableCursor cursor(playable);
    StateChaser chaser(systemMessages);
    ChasedState state;
    state.ticksPerQuarter = cursor.TicksPerQuarter();
    // The tempo segment the time falls in so far.
    std::uint64_t segmentTick = 0;
    double segmentMicroseconds = 0;
    // With 96 ticks a quarter and tempo 500,000, a time of 1,000,000 µs is tick 192. If the tempo
    // becomes 250,000 at tick 96 (500,000 µs), the other 500,000 µs hold 192 ticks and the answer
    // is 288. The lower bound of 0 keeps a time before the segment from becoming a negative count.
    auto tickAtTime = [&] {
        const double ticks = std::max(0.0, microseconds - segmentMicroseconds) *
                             state.ticksPerQuarter / chaser.Tempo();
        return segmentTick + static_cast<std::uint64_t>(std::floor(ticks));
    };
    // Holds for ticks at or after the segment's start; the subtraction is unsigned.
    auto timeOf = [&](std::uint64_t tick) {
        return segmentMicroseconds +
               static_cast<double>(tick - segmentTick) * chaser.Tempo() / state.ticksPerQuarter;
    };
    std::optional<PlayableCursor::Event> event;
    // An event exactly on the target tick is not chased. PlayableFrom copies from that same tick
    // on, so an event is neither lost nor sent twice.
    while ((event = cursor.Next()) && cursor.Tick() < tickAtTime()) {
        if (event->bytes[0] == kMeta && event->bytes[1] == kTempo) {
            // Must run before Take below, which changes the tempo: the stretch up to this event
            // still passed at the old one. The time is also set before segmentTick, which timeOf
            // reads.
            segmentMicroseconds = timeOf(cursor.Tick());
            segmentTick = cursor.Tick();
        }
        chaser.Take(event->bytes);
    }
    // With no event left the time may lie past the end, so the tick is held at the last one the
    // cursor reached.
    state.tick = event ? tickAtTime() : std::min(tickAtTime(), cursor.Tick());
    // The time of the whole tick, which can be a little before the one asked for: at 96 ticks a
    // quarter and tempo 500,000, 1,002,000 µs falls in tick 192, which begins at 1,000,000.
    state.microseconds = timeOf(state.tick);
    state.tempo = chaser.Tempo();
    state.events = chaser.Events();
    return state;
}

// The state must come from ChaseAt on the same play, since its tick is compared with this play's
// ticks.
std::vector<std::uint8_t> PlayableFrom(Bytes playable, const ChasedState& state) {
    SmfTrackWriter writer;
    // A tempo event with the value's three bytes, highest first; the casts keep the low eight bits
    // of each shift.
    const std::uint8_t tempo[] = {kMeta,
                                  kTempo,
                                  0x03,
                                  static_cast<std::uint8_t>(state.tempo >> 16),
                                  static_cast<std::uint8_t>(state.tempo >> 8),
                                  static_cast<std::uint8_t>(state.tempo)};
    writer.Append(0, tempo);
    for (const auto& event : state.events) {
        writer.Append(0, event);
    }
    // A second pass from the start, skipping what the state already covers. Ticks count from the
    // new beginning: with the state at tick 192, an event at 200 lands on 8. Those at 192 land on
    // 0, behind the chased events.
    PlayableCursor cursor(playable);
    while (const auto event = cursor.Next()) {
        if (cursor.Tick() >= state.tick) {
            writer.Append(cursor.Tick() - state.tick, event->bytes);
        }
    }
    // Carries over the play's remaining length, including silence after the last copied event. The
    // test keeps the unsigned difference from wrapping when the state lies at or past the end.
    const std::uint64_t end = cursor.Tick() > state.tick ? cursor.Tick() - state.tick : 0;
    return AssembleSmf(0, state.ticksPerQuarter, {writer.Finish(end)});
}

} // namespace velmo
