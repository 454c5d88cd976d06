// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/check_string_item.h"
#include "store/check_strings.h"
#include "store/store_errors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmo::test {
namespace {

// Keeps two relations apart: owner_ owns the items NewItem makes, while Add, Insert, Delete and
// Remove only change which item is whose child. An item a test leaves detached is therefore still
// freed, with the fixture.
class ItemTreeTest : public ::testing::Test {
protected:
    TCheckStringItem* NewItem(const std::string& caption) {
        auto* item = new TCheckStringItem(&owner_);
        item->SetCaption(caption);
        return item;
    }
    // Joins the captions of the direct children only, so with one-letter captions an order reads
    // as one word, such as "BCA".
    static std::string Captions(const TCheckStringItem& parent) {
        std::string captions;
        for (int i = 0; i < parent.Count(); ++i) {
            captions += parent.Children(i)->Caption();
        }
        return captions;
    }

    TComponent owner_{nullptr};
};

TEST_F(ItemTreeTest, NewItemIsDetachedAndHasNoList) {
    TCheckStringItem* item = NewItem("A");
    EXPECT_EQ(item->Count(), 0);
    EXPECT_EQ(item->Index(), -1);
    EXPECT_EQ(item->Parent(), nullptr);
    // An item that never had a child answers null here instead of throwing; the error for a bad
    // index comes only once a list exists.
    EXPECT_EQ(item->Children(0), nullptr);
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(item->IndexOf(item), -1);
}

TEST_F(ItemTreeTest, EmptiedListAnswersWithTheListIndexError) {
    TCheckStringItem* parent = NewItem("P");
    parent->Add(NewItem("A"));
    // Emptying the list does not take it away, so index 0 is now out of range and throws, where a
    // fresh item would answer null.
    parent->Delete(0);
    EXPECT_EQ(parent->Count(), 0);
    try {
        parent->Children(0);
        FAIL() << "no error";
    } catch (const EListError& error) {
        EXPECT_STREQ(error.what(), "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (0)");
    }
}

TEST_F(ItemTreeTest, InsertOutOfRangeFailsAndLeavesTheItemDetached) {
    TCheckStringItem* parent = NewItem("P");
    TCheckStringItem* item = NewItem("A");
    try {
        // In an empty list 0 is the only valid place. The check must come before the item is given
        // its parent, or the failed call would leave an item pointing at a parent that does not
        // list it.
        parent->Insert(1, item);
        FAIL() << "no error";
    } catch (const EListError& error) {
        EXPECT_STREQ(error.what(), "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (1)");
    }
    EXPECT_EQ(item->Parent(), nullptr);
    EXPECT_THROW(parent->Children(0), EListError); // the list was created all the same
    EXPECT_THROW(parent->Insert(-1, item), EListError);
}

TEST_F(ItemTreeTest, InsertPlacesAndAttachedItemsStayWhereTheyAre) {
    TCheckStringItem* first = NewItem("1");
    TCheckStringItem* second = NewItem("2");
    TCheckStringItem* a = NewItem("A");
    first->Add(a);
    // From "A", B at 0 gives "BA", and C at 1 then pushes A along to give "BCA".
    first->Insert(0, NewItem("B"));
    first->Insert(1, NewItem("C"));
    EXPECT_EQ(Captions(*first), "BCA");
    // A child that already has a parent is not taken over: the call neither moves it nor throws.
    // To move an item between parents, detach it first.
    second->Add(a);
    EXPECT_EQ(second->Count(), 0);
    EXPECT_EQ(a->Parent(), first);
    EXPECT_EQ(a->Index(), 2);
}

TEST_F(ItemTreeTest, DeleteAndRemoveOnlyDetach) {
    TCheckStringItem* parent = NewItem("P");
    TCheckStringItem* a = NewItem("A");
    TCheckStringItem* b = NewItem("B");
    parent->Add(a);
    parent->Add(b);
    // Delete ignores an index outside the list, here one past the end and one below zero, whereas
    // Insert and Children throw.
    parent->Delete(2);
    parent->Delete(-1);
    EXPECT_EQ(Captions(*parent), "AB");
    // Removing an item that is not a child changes nothing either.
    parent->Remove(NewItem("X"));
    parent->Remove(a);
    EXPECT_EQ(Captions(*parent), "B");
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(a->Owner(), &owner_); // still alive under its owner
}

// The child to move, the index written to it, and the captions expected afterwards.
struct MoveCase {
    char item;
    int index;
    std::string order;
};

class ItemMoveTest : public ItemTreeTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ItemMoveTest, WritingIndexMovesWithinTheListClamped) {
    TCheckStringItem* parent = NewItem("P");
    std::vector<TCheckStringItem*> items;
    for (const char* caption : {"A", "B", "C"}) {
        items.push_back(NewItem(caption));
        parent->Add(items.back());
    }
    // The children were made in the order A, B, C, so the letter's distance from 'A' is its place
    // in items: 'C' gives 2.
    items[GetParam().item - 'A']->SetIndex(GetParam().index);
    EXPECT_EQ(Captions(*parent), GetParam().order);
}

// The index is the place after the move: A written to 2 ends last, "BCA". Values outside the list
// go to the nearest end, -5 to 0 and 1000 to 2.
INSTANTIATE_TEST_SUITE_P(Moves, ItemMoveTest,
                         ::testing::Values(MoveCase{'C', 0, "CAB"}, MoveCase{'A', 2, "BCA"},
                                           MoveCase{'C', -5, "CAB"}, MoveCase{'A', 1000, "BCA"},
                                           MoveCase{'B', 1, "ABC"}, MoveCase{'B', 0, "BAC"}));

TEST_F(ItemTreeTest, ReorderingPutsTheChildrenInTheOrderGivenAndRefusesAnyOtherList) {
    TCheckStringItem* parent = NewItem("P");
    for (const char* caption : {"A", "B", "C", "D"}) {
        parent->Add(NewItem(caption));
    }
    // Entry i is the old place of the child that goes to i: 2, 0, 3, 1 picks C, A, D, B. Read the
    // other way round, as the new place of each child, it would give "BDAC".
    parent->ReorderChildren(std::vector<int>{2, 0, 3, 1});
    EXPECT_EQ(Captions(*parent), "CADB");
    EXPECT_EQ(parent->Children(0)->Parent(), parent);
    EXPECT_EQ(parent->Children(0)->Index(), 0);
    // Too short, out of range, a child twice: refused, and nothing moves.
    for (const std::vector<int>& order :
         std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 2, 4}, {0, 1, 2, -1}, {0, 1, 1, 3}}) {
        EXPECT_THROW(parent->ReorderChildren(order), EListError);
        EXPECT_EQ(Captions(*parent), "CADB");
    }
}

TEST_F(ItemTreeTest, WritingIndexOfADetachedItemDoesNothing) {
    TCheckStringItem* item = NewItem("A");
    item->SetIndex(3);
    EXPECT_EQ(item->Index(), -1);
}

TEST_F(ItemTreeTest, StreamParentAndAttachStreamParent) {
    auto* strings = new TCheckStrings(&owner_);
    TCheckStringItem* top = NewItem("T");
    TCheckStringItem* nested = NewItem("N");
    // Attaching to the strings component puts the item under its root item, Items(), yet
    // StreamParent answers the component and not that root.
    top->AttachStreamParent(strings);
    nested->AttachStreamParent(top);
    EXPECT_EQ(strings->Items().Children(0), top);
    EXPECT_EQ(top->StreamParent(), strings);
    EXPECT_EQ(nested->StreamParent(), top);
    EXPECT_EQ(strings->Items().OwnerStrings(), strings);
    EXPECT_EQ(strings->Items().StreamParent(), nullptr);
    EXPECT_TRUE(nested->HasStreamParent());
    EXPECT_FALSE(strings->HasStreamParent());

    // A second item is appended at the end; any other component detaches.
    TCheckStringItem* second = NewItem("S");
    second->AttachStreamParent(strings);
    EXPECT_EQ(Captions(strings->Items()), "TS");
    nested->AttachStreamParent(&owner_);
    EXPECT_EQ(nested->Parent(), nullptr);
    EXPECT_EQ(top->Count(), 0);
    // Attached again first, so that the null parent has something to detach.
    nested->AttachStreamParent(second);
    nested->AttachStreamParent(nullptr);
    EXPECT_EQ(second->Count(), 0);
}

TEST_F(ItemTreeTest, PlaceStreamChildNeedsAnItem) {
    auto* strings = new TCheckStrings(&owner_);
    TCheckStringItem* a = NewItem("A");
    TCheckStringItem* b = NewItem("B");
    strings->Items().Add(a);
    strings->Items().Add(b);
    // Moves a child already in the tree to the given place among its siblings: "AB" becomes "BA".
    strings->PlaceStreamChild(b, 0);
    EXPECT_EQ(Captions(strings->Items()), "BA");
    TComponent plain(nullptr);
    EXPECT_THROW(strings->PlaceStreamChild(&plain, 0), EInvalidCast);
    EXPECT_EQ(Captions(strings->Items()), "BA");
}

TEST_F(ItemTreeTest, FreeingAnItemFreesItsSubtreeAndLeavesTheOwner) {
    TCheckStringItem* root = NewItem("R");
    TCheckStringItem* keep = NewItem("K");
    TCheckStringItem* level = root;
    // Each round adds a C and a D and goes down into the C, so the subtree is three levels deep.
    // With root, keep and parent that makes 3 + 6 = 9 components, of which only keep and parent
    // outlive root.
    for (int depth = 0; depth < 3; ++depth) {
        TCheckStringItem* child = NewItem("C");
        level->Add(child);
        level->Add(NewItem("D"));
        level = child;
    }
    TCheckStringItem* parent = NewItem("P");
    parent->Add(root);
    EXPECT_EQ(owner_.ComponentCount(), 9);
    delete root;
    EXPECT_EQ(owner_.ComponentCount(), 2);
    EXPECT_EQ(parent->Count(), 0);
    EXPECT_EQ(owner_.Components(0), keep);
}

TEST_F(ItemTreeTest, FreeingATreeFreesItemsOwnedElsewhere) {
    TComponent otherOwner(nullptr);
    auto* strings = new TCheckStrings(&owner_);
    // Its owner is not the one that owns the tree. Freeing the tree must also take the item out of
    // otherOwner's list, or that owner would free it a second time.
    auto* foreign = new TCheckStringItem(&otherOwner);
    strings->Items().Add(foreign);
    foreign->Add(NewItem("A"));
    delete strings;
    EXPECT_EQ(otherOwner.ComponentCount(), 0);
    EXPECT_EQ(owner_.ComponentCount(), 0);
}

TEST_F(ItemTreeTest, ADeletedItemIsStillFoundByName) {
    auto* strings = new TCheckStrings(&owner_);
    TCheckStringItem* item = NewItem("A");
    item->SetName("Item_1");
    strings->Items().Add(item);
    // Delete takes the item out of the tree only; its name belongs to the owner's list, so the
    // lookup still finds it and the name stays taken.
    strings->Items().Delete(0);
    EXPECT_EQ(owner_.FindOwnedComponent("Item_1"), item);
    EXPECT_EQ(item->Parent(), nullptr);
}

} // namespace
} // namespace velmo::test
