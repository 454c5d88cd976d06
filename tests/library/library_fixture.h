// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/album_tree_view.h"
#include "library/database_lifecycle.h"
#include "library/library.h"
#include "library/record_list.h"
#include "library/record_list_view.h"
#include "library/status_bar_view.h"
#include "store/class_registry.h"
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_file.h"
#include "store/vessel.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmo::testing {

// Gives each library test a new database together with views that only record what they are told.
// The library functions write into the list, tree and status bar views, and the tests compare the
// recorded entries, nodes and panels afterwards. LibraryTest owns the container and lends it to
// the library, so the two must be attached and detached in order.
struct ListEntry {
    std::string caption;
    int image;
    std::int32_t data;
    friend bool operator==(const ListEntry&, const ListEntry&) = default;
};

// Notes each entry with the caption the library gives for it when it is appended.
class FakeRecordList : public RecordListView {
public:
    explicit FakeRecordList(Library& library) : captions_(library) {}
    void Clear() override { entries.clear(); }
    void AppendEntry(int imageIndex, std::int32_t data) override {
        // The caption is copied at the time of the append, so a later change of title shows only
        // after the list is filled again.
        entries.push_back({std::string(captions_.RecordCaption(data)), imageIndex, data});
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const ListEntry& entry : entries) {
            captions.push_back(entry.caption);
        }
        return captions;
    }
    std::vector<ListEntry> entries;

private:
    LibraryRecordCaptions captions_;
};

// Serves for albums and for their entries. Albums keep image 0, and entries keep an empty child
// list.
struct TreeNode {
    std::string text;
    std::int32_t data;
    int image;
    bool expanded = false;
    std::vector<TreeNode> children;
};

class FakeAlbumTree : public AlbumTreeView {
public:
    void Clear() override { albums.clear(); }
    AlbumNode AddAlbumNode(std::string_view text, std::int32_t data) override {
        albums.push_back({std::string(text), data, 0, false, {}});
        // The handle is the index in albums: the first album gets 0, the second 1. It stays valid
        // until Clear.
        return static_cast<AlbumNode>(albums.size() - 1);
    }
    void AddEntryNode(AlbumNode album, std::string_view text, std::int32_t data,
                      int imageIndex) override {
        // A handle beyond the albums added so far makes at() throw instead of writing elsewhere.
        albums.at(static_cast<std::size_t>(album))
            .children.push_back({std::string(text), data, imageIndex, false, {}});
    }
    void ExpandAll(AlbumNode album) override {
        albums.at(static_cast<std::size_t>(album)).expanded = true;
    }
    std::vector<std::string> AlbumTexts() const {
        std::vector<std::string> texts;
        for (const TreeNode& node : albums) {
            texts.push_back(node.text);
        }
        return texts;
    }
    std::vector<std::string> EntryTexts(std::size_t album) const {
        std::vector<std::string> texts;
        for (const TreeNode& node : albums.at(album).children) {
            texts.push_back(node.text);
        }
        return texts;
    }
    std::vector<TreeNode> albums;
};

class FakeStatusBar : public StatusBarView {
public:
    void SetPanelText(int panel, const std::string& text) override { panels[panel] = text; }
    // Holds only panels that were set, so an empty map proves that nothing was written.
    std::map<int, std::string> panels;
};

// A fresh database, as a first start builds it, as the container of the library the tests use.
class LibraryTest : public ::testing::Test {
protected:
    LibraryTest() {
        RegisterStoreClasses();
        container_ = std::make_unique<TDataModule>(nullptr);
        // UpgradeDatabase gets at the database through the library, so the container must be set
        // before it runs.
        library_.SetContainer(container_.get());
        UpgradeDatabase(library_, kDatabaseVersion);
    }
    ~LibraryTest() override {
        // The library holds a plain pointer to the container. It is cleared first, since
        // container_ is declared after library_ and would otherwise be destroyed while the library
        // still points to it.
        library_.SetContainer(nullptr);
        container_.reset();
    }

    // Adds a record the way the window does and answers its ID.
    std::int32_t AddRecord(const std::string& title, const std::string& artist = "???",
                           std::int32_t rating = 1, bool marked = true);
    std::int32_t AddAlbumNamed(const std::string& title, bool marked = true);
    TCheckStringItem& Records() const;
    TCheckStringItem& Albums() const;
    std::vector<std::string> RecordTitles() const;
    std::vector<std::string> MarkedTitles() const;
    std::vector<std::int32_t> EntryIDs(std::int32_t albumId) const;

    // The container written to a database stream and read back into a new one.
    std::unique_ptr<TDataModule> SavedAndReadBack() const;

    // Mutable for the lookups of the const helpers.
    mutable Library library_;
    std::unique_ptr<TDataModule> container_;
    // Keeps a reference to library_ for its captions, so library_ has to be declared before it.
    FakeRecordList list_{library_};
    FakeAlbumTree tree_;
    FakeStatusBar statusBar_;
};

} // namespace velmo::testing
