// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every library operation on whatever a database stream holds once read (a damaged stream
// leaves a partly read container), with parameters taken from the input's first bytes. The
// operations must never fail nor leave the album tree out of step with the albums.
#include "library/album_tree_view.h"
#include "library/albums.h"
#include "library/library.h"
#include "library/marking.h"
#include "library/midi_records.h"
#include "library/ordering.h"
#include "library/record_list.h"
#include "library/record_list_view.h"
#include "library/status_bar_view.h"
#include "store/class_registry.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/store_errors.h"
#include "store/vessel.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmo {
namespace {

// Drives the library's operations in a fixed order over a container filled from the fuzzer's
// bytes. Eight bytes choose the indexes, flags and text, and the rest is read as a database. The
// views draw nothing: one counts list entries, one counts children per album node and one ignores
// its text. The tree is compared with the albums before and after the edits, and a mismatch traps.
class ListSink : public RecordListView {
public:
    void Clear() override { entries = 0; }
    void AppendEntry(int, std::int32_t) override { ++entries; }
    int entries = 0;
};

class TreeSink : public AlbumTreeView {
public:
    void Clear() override { children.clear(); }
    // The node handed back is the index of its counter in children, so the first album after a
    // Clear gets 0.
    AlbumNode AddAlbumNode(std::string_view, std::int32_t) override {
        children.push_back(0);
        return static_cast<AlbumNode>(children.size() - 1);
    }
    void AddEntryNode(AlbumNode album, std::int32_t, int) override {
        // A node that was never handed out, negative ones included, makes at() throw
        // std::out_of_range, which no handler here catches, so the run fails.
        ++children.at(static_cast<std::size_t>(album));
    }
    void ExpandAll(AlbumNode album) override { (void)children.at(static_cast<std::size_t>(album)); }
    std::vector<int> children;
};

class StatusSink : public StatusBarView {
public:
    void SetPanelText(int, const std::string&) override {}
};

// Every shown album's node has one child per entry, in album order.
void CheckTree(Library& library, const TreeSink& tree) {
    const TVessel* albums = GetUserVessel(library);
    std::size_t node = 0;
    // Without an album vessel the loop is skipped, and the tree must then be empty.
    for (int i = 0; albums != nullptr && i < albums->Items().Count(); ++i) {
        const TCheckStringItem& album = *albums->Items().Children(i);
        if (album.Checked()) {
            // node counts checked albums only: with checked, unchecked, checked, the album at i =
            // 2 is compared with children[1].
            if (node >= tree.children.size() || tree.children[node] != album.Count()) {
                __builtin_trap();
            }
            ++node;
        }
    }
    if (node != tree.children.size()) {
        __builtin_trap();
    }
}

void RunOperations(Library& library, std::span<const std::uint8_t, 8> p) {
    ListSink list;
    TreeSink tree;
    StatusSink status;
    // Signed bytes give -128 to 127, so negative indexes are tried too: 0xFF becomes -1.
    const auto record = static_cast<std::int8_t>(p[0]);
    const auto album = static_cast<std::int8_t>(p[1]);
    const auto index = static_cast<std::int8_t>(p[2]);
    // The mask keeps the single character within ASCII: 0xC1 becomes 0x41, "A".
    const std::string text(1, static_cast<char>(p[6] & 0x7F));

    RefreshMidiList(library, list);
    AppendLastMidi(library, list);
    ShowCounts(library, status);
    RefreshAlbumTree(library, tree);
    CheckTree(library, tree);

    TMidiProp value;
    ReadMidiData(library, record, value);
    (void)FindMidiFile(library, value.File);
    (void)GetTemplateIndex(library, "Midi", "Artist");
    CheckByRating(library, p[3] & 1, p[3] & 2, p[3] & 4);
    FilterByTitle(library, text);
    FilterByArtist(library, text);
    // The remainder keeps its sign, so this argument runs from -3 to 3.
    SortMidiData(library, static_cast<std::int8_t>(p[4]) % 4, p[5] & 1);
    CheckAlbumsHolding(library, record);
    AddAlbumEntry(library, album, record);
    MoveEntryUp(library, album, index);
    MoveEntryDown(library, album, index);
    MoveAlbumUp(library, album);
    MoveAlbumDown(library, album);
    SetAlbumExpanded(library, album, p[5] >> 1 & 1);
    RenameAlbum(library, album, text);
    DeleteAlbumItem(library, album, p[7] & 1 ? index : -1);
    value.ID = record;
    WriteMidiData(library, p[7] & 2 ? -1 : record, value);
    DeleteMidiData(library, record);
    try {
        // A stored item may already carry the next number's name.
        AddMidiData(library, "new.mid");
        AddAlbum(library, "new", tree);
    } catch (const EComponentError&) {
    }
    CheckAllMidi(library);
    UncheckAllMidi(library);
    CheckAllAlbums(library);

    RefreshMidiList(library, list);
    ShowCounts(library, status);
    // Most edits above were not given the tree, so it is rebuilt before the second comparison.
    RefreshAlbumTree(library, tree);
    CheckTree(library, tree);
}

} // namespace
} // namespace velmo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmo;
    // The parameter span below has a fixed length of eight; a shorter input could not fill it.
    if (size < 8) {
        return 0;
    }
    RegisterStoreClasses();
    TDataModule container(nullptr);
    try {
        ReadDatabaseStream(std::span(data + 8, size - 8), container);
    } catch (const EStoreError&) {
        // What was read completely stays in the container.
    }
    Library library;
    // The library is declared after the container and so destroyed before it, which keeps this
    // pointer valid.
    library.SetContainer(&container);
    RunOperations(library, std::span<const std::uint8_t, 8>(data, 8));
    try {
        (void)WriteDatabaseStream(container);
    } catch (const EStoreError&) {
    }
    return 0;
}
