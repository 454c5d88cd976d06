// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace velmo {

class KeptTextBytes;
class PieceSink;
class TComponent;
class ValueWriter;

// Components a stream leaves out, with everything below them.
using LeftOutComponents = std::unordered_set<const TComponent*>;

// "TPF0" and root's component record, with every record below it, made a few chunks at a time:
// a caller that must not wait for the whole stream (the window's autosave) makes it in slices,
// returning to its work between them, and the others make it in one go. The records of many
// children (a large library's records and albums) are written on threads beside the calling
// one, each chunk handed on in order as soon as it is done, a few chunks held at a time.
//
// The stream is planned when the writer is made, from the tree as it is then, and the tree must
// not change until the last chunk is written: a caller whose tree changed meanwhile abandons
// the stream.
class ComponentStreamWriter {
public:
    // About 1 MB of a large library's records.
    static constexpr std::size_t kItemsPerChunk = 4096;

    // itemsPerChunk is the size of a chunk in items (a child and the items directly under it).
    explicit ComponentStreamWriter(const TComponent& root, LeftOutComponents leftOut = {},
                                   std::size_t itemsPerChunk = kItemsPerChunk);
    ~ComponentStreamWriter();
    ComponentStreamWriter(const ComponentStreamWriter&) = delete;
    ComponentStreamWriter& operator=(const ComponentStreamWriter&) = delete;

    // Hands the next chunks of the stream to sink, in order, at most chunks of them; answers
    // whether the stream is complete. Raises what the sink raises.
    bool WriteNext(PieceSink& sink, int chunks);
    // The chunks not written yet.
    int ChunksLeft() const;

private:
    // A run of bytes planned whole, or a run of children written when the chunk is.
    struct Chunk {
        bool children = false;
        std::size_t first = 0; // in literal_ or children_
        std::size_t last = 0;
        std::size_t items = 0;
    };
    void Plan(const TComponent& component);
    void PlanChild(const TComponent& child);
    void OpenLiteral();
    void EndLiteral();
    void Produce(const Chunk& chunk, std::vector<std::uint8_t>& bytes) const;
    void WriteComponent(const TComponent& component, ValueWriter& out) const;
    template <class Proc> void ListChildren(const TComponent& component, Proc proc) const;

    const TComponent& root_;
    const KeptTextBytes* kept_;
    LeftOutComponents leftOut_;
    std::size_t itemsPerChunk_;
    std::vector<std::uint8_t> literal_;
    std::vector<const TComponent*> children_;
    std::vector<Chunk> chunks_;
    std::size_t next_ = 0; // the first chunk not written
    // The chunks' buffers, filled again by each slice.
    std::vector<std::vector<std::uint8_t>> buffers_;
};

} // namespace velmo
