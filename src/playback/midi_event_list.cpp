// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/midi_event_list.h"

#include "playback/tempo_map.h"

#include <array>
#include <string>

namespace velmo {

namespace {

using ByteSpan = std::span<const std::uint8_t>;

constexpr std::size_t kTrackStart = 14 + 8; // after the header chunk and the track's own header

// Reads the one track of SmfFile::playable, which the reader wrote: explicit status bytes, no
// running status, and nothing but channel messages, system exclusive blocks and meta events.
class PlayableTrack {
public:
    explicit PlayableTrack(ByteSpan bytes) : bytes_(bytes) {}

    struct Item {
        std::uint64_t tick;
        std::uint8_t status; // 0xFF for a meta event
        std::uint8_t metaType;
        ByteSpan data; // after the status byte (and the meta type and length)
    };

    bool Next(Item& item) {
        if (at_ >= bytes_.size()) {
            return false;
        }
        tick_ += VariableLength();
        item.tick = tick_;
        item.status = bytes_[at_++];
        item.metaType = 0;
        if (item.status == 0xFF) {
            item.metaType = bytes_[at_++];
            item.data = Block();
        } else if (item.status == 0xF0) {
            item.data = Block();
        } else {
            const std::size_t size = (item.status & 0xE0) == 0xC0 ? 1 : 2;
            item.data = bytes_.subspan(at_, size);
            at_ += size;
        }
        return true;
    }

private:
    std::uint32_t VariableLength() {
        std::uint32_t value = 0;
        std::uint8_t part = 0;
        do {
            part = bytes_[at_++];
            value = value << 7 | (part & 0x7F);
        } while ((part & 0x80) != 0);
        return value;
    }
    ByteSpan Block() {
        const std::uint32_t length = VariableLength();
        const ByteSpan block = bytes_.subspan(at_, length);
        at_ += length;
        return block;
    }

    ByteSpan bytes_;
    std::size_t at_ = kTrackStart;
    std::uint64_t tick_ = 0;
};

constexpr std::uint8_t kTempo = 0x51;
constexpr std::uint8_t kText = 0x01;
constexpr std::uint8_t kEndOfTrack = 0x2F;

} // namespace

MidiEventList::MidiEventList(const SmfFile& file) {
    const ByteSpan playable(file.playable);
    const auto ticksPerQuarter = static_cast<std::uint16_t>(playable[12] << 8 | playable[13]);
    std::vector<TempoMap::Change> tempos;
    PlayableTrack::Item item{};
    for (PlayableTrack track(playable); track.Next(item);) {
        if (item.status == 0xFF && item.metaType == kTempo) {
            tempos.push_back(
                {item.tick, static_cast<std::uint32_t>(item.data[0] << 16 | item.data[1] << 8 |
                                                       item.data[2])});
        }
    }
    const TempoMap tempoMap(ticksPerQuarter, std::move(tempos));
    static constexpr std::array<std::uint8_t, 1> kSysExStart{0xF0};
    for (PlayableTrack track(playable); track.Next(item);) {
        const double microseconds = tempoMap.MicrosecondsAt(item.tick);
        if (item.status == 0xF0) {
            Add(microseconds, Kind::SysEx, kSysExStart, item.data);
        } else if (item.status != 0xFF) {
            Add(microseconds, Kind::Channel, ByteSpan(&item.status, 1), item.data);
        } else if (item.metaType == kText && !item.data.empty()) {
            // A system message the reader took out, by its number.
            const std::size_t number = std::stoul(std::string(item.data.begin(), item.data.end()));
            const SystemMessage& message = file.systemMessages.at(number);
            const Kind kind = message.kind == SystemMessage::Kind::MasterVolume ? Kind::MasterVolume
                              : message.kind == SystemMessage::Kind::SystemOn   ? Kind::SystemOn
                                                                                : Kind::SysEx;
            Add(microseconds, kind, kSysExStart, message.body);
        } else if (item.metaType == kEndOfTrack) {
            break;
        }
    }
    lengthMicroseconds_ = file.lengthMicroseconds;
}

void MidiEventList::Add(double microseconds, Kind kind, ByteSpan head, ByteSpan body) {
    events_.push_back({microseconds, static_cast<std::uint32_t>(bytes_.size()),
                       static_cast<std::uint32_t>(head.size() + body.size()), kind});
    bytes_.insert(bytes_.end(), head.begin(), head.end());
    bytes_.insert(bytes_.end(), body.begin(), body.end());
}

} // namespace velmo
