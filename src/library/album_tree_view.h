// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace velmo {

// The album tree as the library fills it: album nodes at the top level, entry nodes below them.
// The window implements it over its tree view; the library operations that fill it take it as a
// parameter.
class AlbumTreeView {
public:
    // An album node, named by its position among the top-level nodes.
    using AlbumNode = int;

    virtual ~AlbumTreeView() = default;

    virtual void Clear() = 0;
    // Adds a top-level node at the end with image 0; data is the album's ID.
    virtual AlbumNode AddAlbumNode(std::string_view text, std::int32_t data) = 0;
    // Adds a child node at the end of album; data is the record's ID, imageIndex is used as both
    // the image and the selected image. Its text is the record's caption, asked of a
    // RecordCaptionSource when the node is shown.
    virtual void AddEntryNode(AlbumNode album, std::int32_t data, int imageIndex) = 0;
    // Expands the album node together with everything below it.
    virtual void ExpandAll(AlbumNode album) = 0;
};

// A tree that shows nothing, for building albums where no window is open.
class NullAlbumTreeView final : public AlbumTreeView {
public:
    void Clear() override {}
    AlbumNode AddAlbumNode(std::string_view, std::int32_t) override { return 0; }
    void AddEntryNode(AlbumNode, std::int32_t, int) override {}
    void ExpandAll(AlbumNode) override {}
};

} // namespace velmo
