// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marked_table.h"
#include "trivial_vector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

class TComponent;

// The named components of one owner by name, ASCII letter case ignored, in a table of one word
// each: average constant time. Names are unique within an owner, so the one match is also the
// first-acquired one.
class ComponentNameIndex {
public:
    // slots: the owner's list of components, which noted components are found in by position.
    explicit ComponentNameIndex(const TrivialVector<TComponent*>& slots) : slots_(slots) {}

    void Insert(TComponent* component);
    // name: the name component was inserted under.
    void Erase(const TComponent* component, std::string_view name);
    TComponent* Find(std::string_view name) const;
    // The component of that name, if there is one; otherwise inserts component under name, which
    // it is about to take, and answers null. One probe serves both. slot: the component's
    // position in the owner's list.
    TComponent* InsertUnlessTaken(TComponent* component, std::string_view name, std::size_t slot);

    // While a stream is read, InsertUnlessTaken only notes each component's position, and
    // IndexDeferred enters them all at once, with room made for all of them once. Any other use
    // of the index enters the noted components first and ends the deferral; the owner's list
    // must keep the noted components where they are until then (EndDeferral).
    void Defer() { deferring_ = true; }
    // Enters the noted components, before the owner's list moves or drops any of its slots.
    void EndDeferral() { EnterDeferred(); }
    // A name an earlier component has (ASCII letter case ignored), taken again, and the first of
    // the components that came with or after the one that took it: the reading ends with it.
    // Null when none of them is left.
    struct TakenAgain {
        TComponent* component = nullptr;
        std::string name;
    };
    // Enters the noted components and ends the deferral. Answers the first of them, in the order
    // they were noted, that took a name already taken; it is left out, as are all later ones of
    // the same name.
    std::optional<TakenAgain> IndexDeferred();
    // Whether component is the one the reading ends with; when it leaves its owner, the first
    // one acquired after it that stays takes its place.
    bool ReadingEndsWith(const TComponent* component) const {
        return takenAgain_ && takenAgain_->component == component;
    }
    void SetReadingEndsWith(TComponent* component) { takenAgain_->component = component; }

private:
    static std::size_t Hash(std::string_view name);
    static std::size_t HashOf(const TComponent& component);
    void EnterDeferred();
    // Entering noted components leaves what lookups answer as it is, so const lookups may.
    void EnterDeferredForLookup() const {
        if (!deferred_.empty()) {
            const_cast<ComponentNameIndex*>(this)->EnterDeferred();
        }
    }
    // The component of the name nameOf() gives under hash, unless there is none: then component
    // goes in. The name is asked for only when another component's mark matches.
    template <class NameOf>
    TComponent* InsertUnlessTaken(TComponent* component, std::size_t hash, NameOf nameOf);

    // A probe reads another component's name only when the marks match; one word a slot keeps
    // the table of a million names at 16 MB.
    MarkedTable<TComponent> table_;
    const TrivialVector<TComponent*>& slots_;
    bool deferring_ = false;
    // Noted while deferring, as runs of neighbouring positions in the owner's list in the order
    // noted: a stream's components come one after another, so a million of them take one run
    // instead of a word or two each at the peak of reading. Also the first one met that took a
    // name again.
    struct NotedRun {
        std::uint32_t first;
        std::uint32_t count;
    };
    TrivialVector<NotedRun> deferred_;
    std::optional<TakenAgain> takenAgain_;
};

inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Eight bytes with the letters A to Z turned to lower case, each byte on its own.
inline std::uint64_t LowerAsciiWord(std::uint64_t word) {
    constexpr std::uint64_t kLows = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    const std::uint64_t sevenBits = word & ~kHighs;
    const std::uint64_t fromA = sevenBits + kLows * (0x80 - 'A');
    const std::uint64_t pastZ = sevenBits + kLows * (0x80 - 'Z' - 1);
    const std::uint64_t upper = fromA & ~pastZ & ~word & kHighs;
    return word | (upper >> 2);
}

// Names are compared for every property read and every component named: eight bytes at a time,
// folded only where they differ.
inline bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        std::uint64_t left;
        std::uint64_t right;
        std::memcpy(&left, a.data() + i, 8);
        std::memcpy(&right, b.data() + i, 8);
        if (left != right && LowerAsciiWord(left) != LowerAsciiWord(right)) {
            return false;
        }
    }
    for (; i < a.size(); ++i) {
        if (a[i] != b[i] && LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace velmo
