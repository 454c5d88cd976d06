// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace velmo {

// The album tree's selected node as album play sees it. Top-level nodes are albums, their
// children album entries; every node's data value is an ID (album or record).
struct AlbumNodeSelection {
    int Depth = 0;                            // 0 for an album, 1 for an album entry
    int IndexAmongSiblings = 0;               // the node's position under its parent
    std::vector<std::int32_t> ChildIds;       // data values of the node's children, in tree order
    std::vector<std::int32_t> ParentChildIds; // data values of the parent's children (the node
                                              // among them), in tree order; empty at depth 0
};

} // namespace velmo
