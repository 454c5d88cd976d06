// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/midi_chase.h"

namespace velmo {

namespace {

// Keeps only the latest state of each of the 16 channels and turns it back into a short run of
// messages. Add sorts a message by its status byte into the channel's fields, and passes
// controllers on to AddController, which also follows which parameter data entry is aimed at. Send
// reads those fields without changing them, so more messages can be added afterwards and the state
// sent again. A field still at kUnset was never set and yields no message of its own. Messages
// must be added in file order, since a later value overwrites an earlier one.
constexpr int kBankSelectMsb = 0;
constexpr int kDataEntryMsb = 6;
constexpr int kBankSelectLsb = 32;
constexpr int kDataEntryLsb = 38;
constexpr int kDataIncrement = 96;
constexpr int kDataDecrement = 97;
constexpr int kNrpnLsb = 98;
constexpr int kNrpnMsb = 99;
constexpr int kRpnLsb = 100;
constexpr int kRpnMsb = 101;

// Parameter selection and data entry make sense only as the sequences chased below.
bool IsChasedAsItIs(int controller) {
    // The range test drops 96 to 101 as one run, so 95 and 102 still pass.
    return controller != kBankSelectMsb && controller != kBankSelectLsb &&
           controller != kDataEntryMsb && controller != kDataEntryLsb &&
           (controller < kDataIncrement || controller > kRpnMsb);
}

} // namespace

void MidiChase::Add(std::span<const std::uint8_t> message) {
    // A first byte below 0x80 is no status byte, and from 0xF0 up the low four bits no longer name
    // a channel.
    if (message.empty() || message[0] < 0x80 || message[0] >= 0xF0) {
        return;
    }
    Channel& channel = channels_[message[0] & 0x0F];
    switch (message[0] & 0xF0) {
    case 0xB0:
        // The array ends at controller 119: 120 to 127 are channel mode messages, such as all
        // notes off, which are actions and not values to restore.
        if (message.size() >= 3 && message[1] < channel.controllers.size()) {
            AddController(channel, message[1], message[2]);
        }
        break;
    case 0xC0:
        if (message.size() >= 2) {
            channel.program = message[1];
        }
        break;
    case 0xD0:
        if (message.size() >= 2) {
            channel.pressure = message[1];
        }
        break;
    case 0xE0:
        if (message.size() >= 3) {
            // The low seven bits come first in the message: E0 00 40 gives 64 << 7 | 0 = 8192, the
            // centre.
            channel.pitchBend = static_cast<std::int16_t>(message[2] << 7 | message[1]);
        }
        break;
    default:
        break;
    }
}

// The raw value is stored for every controller, even those that Send leaves out of its plain loop,
// because Send looks there to see whether the file ever selected a parameter.
void MidiChase::AddController(Channel& channel, int controller, int value) {
    channel.controllers[controller] = static_cast<std::int16_t>(value);
    switch (controller) {
    case kRpnMsb:
        channel.selectedMsb = static_cast<std::int16_t>(value);
        channel.nonRegistered = false;
        break;
    case kRpnLsb:
        channel.selectedLsb = static_cast<std::int16_t>(value);
        channel.nonRegistered = false;
        break;
    case kNrpnMsb:
    case kNrpnLsb:
        channel.nonRegistered = true;
        break;
    case kDataEntryMsb:
    case kDataEntryLsb:
        // Until a file selects a parameter both halves are 127, the null parameter, so stray data
        // entry is dropped here. After 101 = 0 and 100 = 2, a data entry MSB of 64 lands in
        // parameters[2][0].
        if (!channel.nonRegistered && channel.selectedMsb == 0 &&
            channel.selectedLsb < kKeptParameters) {
            channel.parameters[channel.selectedLsb][controller == kDataEntryMsb ? 0 : 1] =
                static_cast<std::int16_t>(value);
        }
        break;
    default:
        break;
    }
}

void MidiChase::Send(FunctionRef<void(std::span<const std::uint8_t>)> send) const {
    for (std::size_t number = 0; number < channels_.size(); ++number) {
        const Channel& channel = channels_[number];
        const auto status = [number](int kind) { return static_cast<std::uint8_t>(kind | number); };
        const auto controller = [&](int which, int value) {
            const std::uint8_t message[] = {status(0xB0), static_cast<std::uint8_t>(which),
                                            static_cast<std::uint8_t>(value)};
            send(message);
        };
        // The bank takes effect with the program change after it.
        for (int bank : {kBankSelectMsb, kBankSelectLsb}) {
            if (channel.controllers[bank] != kUnset) {
                controller(bank, channel.controllers[bank]);
            }
        }
        if (channel.program != kUnset) {
            const std::uint8_t message[] = {status(0xC0),
                                            static_cast<std::uint8_t>(channel.program)};
            send(message);
        }
        // These follow the program change, so a receiver that resets controllers on a new program
        // still ends up with the file's values.
        for (int which = 0; which < static_cast<int>(channel.controllers.size()); ++which) {
            if (channel.controllers[which] != kUnset && IsChasedAsItIs(which)) {
                controller(which, channel.controllers[which]);
            }
        }
        int selected = kUnset; // the registered parameter the chase left selected
        for (int parameter = 0; parameter < kKeptParameters; ++parameter) {
            const auto& data = channel.parameters[parameter];
            if (data[0] == kUnset && data[1] == kUnset) {
                continue;
            }
            // Data entry acts on whatever is selected, so each kept parameter is selected in full
            // before its data.
            controller(kRpnMsb, 0);
            controller(kRpnLsb, parameter);
            selected = parameter;
            if (data[0] != kUnset) {
                controller(kDataEntryMsb, data[0]);
            }
            if (data[1] != kUnset) {
                controller(kDataEntryLsb, data[1]);
            }
        }
        // Data entry later in the file goes to the parameter the file had selected.
        const auto& set = channel.controllers;
        // The loop above has left a registered parameter selected if it sent one, so the file's
        // non-registered choice has to be made again after it.
        if (channel.nonRegistered) {
            for (int which : {kNrpnMsb, kNrpnLsb}) {
                if (set[which] != kUnset) {
                    controller(which, set[which]);
                }
            }
        } else if (set[kRpnMsb] != kUnset || set[kRpnLsb] != kUnset) {
            // Skipped when the loop ended on the very parameter the file has selected. If the file
            // set the bend range and then chose 127/127, selected is 0 and 127/127 is sent again,
            // so that later data entry cannot alter the bend range. With nothing sent, selected is
            // -1 and always differs.
            if (channel.selectedMsb != 0 || channel.selectedLsb != selected) {
                controller(kRpnMsb, channel.selectedMsb);
                controller(kRpnLsb, channel.selectedLsb);
            }
        }
        if (channel.pitchBend != kUnset) {
            // Splits the 14 bits as they were joined in Add: 8192 becomes 0 and 64.
            const std::uint8_t message[] = {status(0xE0),
                                            static_cast<std::uint8_t>(channel.pitchBend & 0x7F),
                                            static_cast<std::uint8_t>(channel.pitchBend >> 7)};
            send(message);
        }
        if (channel.pressure != kUnset) {
            const std::uint8_t message[] = {status(0xD0),
                                            static_cast<std::uint8_t>(channel.pressure)};
            send(message);
        }
    }
}

} // namespace velmo
