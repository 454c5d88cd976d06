// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/component.h"
#include "store/component_name_index.h"
#include "store/store_errors.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace velmo::test {
namespace {

// Records the order in which components are freed.
class Logged : public TComponent {
public:
    // The log is held by reference, so it must outlive the component, whose destructor writes to
    // it.
    Logged(TComponent* owner, std::string label, std::vector<std::string>& log)
        : TComponent(owner), label_(std::move(label)), log_(log) {}
    // A derived destructor's body runs before the base destructor, which frees the owned
    // components. That is why "a" is logged ahead of "a.child".
    ~Logged() override { log_.push_back(label_); }

private:
    std::string label_;
    std::vector<std::string>& log_;
};

TEST(ComponentTest, OwnerListsWhatItAcquiredInOrderAndFreesItLastOneFirst) {
    // Declared outside the block, so it is still there when the owner frees its components at the
    // block's end.
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        auto* a = new Logged(&owner, "a", log);
        new Logged(&owner, "b", log);
        // Owned by a, so it does not count among the owner's three components.
        new Logged(a, "a.child", log);
        new Logged(&owner, "c", log);
        ASSERT_EQ(owner.ComponentCount(), 3);
        EXPECT_EQ(owner.Components(0), a);
        EXPECT_EQ(a->Owner(), &owner);
        EXPECT_EQ(a->ComponentCount(), 1);
        EXPECT_THROW(owner.Components(3), EListError);
        EXPECT_THROW(owner.Components(-1), EListError);
    }
    // Each starts being freed before what it owns.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a", "a.child"}));
}

TEST(ComponentTest, FreedComponentLeavesItsOwnersList) {
    TComponent owner(nullptr);
    std::vector<TComponent*> made;
    for (int i = 0; i < 6; ++i) {
        made.push_back(new TComponent(&owner));
        // The tag records the order of creation. Freeing 1, 3 and 5 leaves 0, 2 and 4, which is i
        // * 2 once the list has closed up in order.
        made.back()->SetTag(i);
    }
    delete made[1];
    delete made[3];
    delete made[5];
    ASSERT_EQ(owner.ComponentCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(owner.Components(i)->Tag(), i * 2);
    }
    // A new component goes to the end and not into a freed place; its untouched tag of 0 tells it
    // from the one tagged 4 before it.
    new TComponent(&owner);
    EXPECT_EQ(owner.ComponentCount(), 4);
    EXPECT_EQ(owner.Components(3)->Tag(), 0);
}

struct NameCase {
    std::string name;
    bool valid;
};

class ComponentNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ComponentNameTest, OnlyEmptyOrAsciiIdentifiersAreNames) {
    TComponent owner(nullptr);
    // Declared after its owner, so it is destroyed first and leaves the owner's list. In the other
    // order the owner would try to delete an object on the stack.
    TComponent component(&owner);
    // A valid name comes first, so that a refused one can be seen to leave both the name and the
    // lookup as they were.
    component.SetName("Before");
    if (GetParam().valid) {
        component.SetName(GetParam().name);
        EXPECT_EQ(component.Name(), GetParam().name);
    } else {
        try {
            component.SetName(GetParam().name);
            FAIL() << "accepted " << GetParam().name;
        } catch (const EComponentError& error) {
            EXPECT_EQ(error.what(), "ｺﾝﾎﾟｰﾈﾝﾄ名に ''" + GetParam().name + "'' は使えません");
        }
        EXPECT_EQ(component.Name(), "Before");
        EXPECT_EQ(owner.FindOwnedComponent("Before"), &component);
    }
}

// The empty name is valid and means unnamed. A digit may stand anywhere but first, and letters
// outside ASCII are refused.
INSTANTIATE_TEST_SUITE_P(Names, ComponentNameTest,
                         ::testing::Values(NameCase{"", true}, NameCase{"a", true},
                                           NameCase{"_", true}, NameCase{"SourceVessel_12", true},
                                           NameCase{"Z9_z", true}, NameCase{"1a", false},
                                           NameCase{"a-b", false}, NameCase{"a b", false},
                                           NameCase{"a.b", false}, NameCase{"曲", false},
                                           NameCase{"é", false}));

TEST(ComponentTest, NamesAreUniquePerOwnerIgnoringAsciiCase) {
    TComponent owner(nullptr);
    TComponent first(&owner);
    TComponent second(&owner);
    first.SetName("Record");
    try {
        second.SetName("RECORD");
        FAIL() << "duplicate accepted";
    } catch (const EComponentError& error) {
        EXPECT_STREQ(error.what(), "ｺﾝﾎﾟｰﾈﾝﾄ名 RECORD はすでに使われています");
    }
    EXPECT_EQ(second.Name(), "");
    // The check for duplicates must pass over the component itself, or a change of case alone
    // would be refused.
    first.SetName("RECORD"); // its own name in another case
    EXPECT_EQ(owner.FindOwnedComponent("record"), &first);

    TComponent otherOwner(nullptr);
    TComponent elsewhere(&otherOwner);
    elsewhere.SetName("Record"); // another owner's components do not count
    TComponent unowned(nullptr);
    unowned.SetName("Record");
}

TEST(ComponentTest, FindFollowsRenamesAndFrees) {
    TComponent owner(nullptr);
    auto* item = new TComponent(&owner);
    item->SetName("Old");
    item->SetName("New");
    EXPECT_EQ(owner.FindOwnedComponent("old"), nullptr);
    EXPECT_EQ(owner.FindOwnedComponent("NEW"), item);
    // The empty name finds nothing, since any number of components may be unnamed.
    EXPECT_EQ(owner.FindOwnedComponent(""), nullptr);
    item->SetName("");
    EXPECT_EQ(owner.FindOwnedComponent("New"), nullptr);
    item->SetName("New");
    // Freeing must also take the name out of the index, or the lookup would hand out a pointer to
    // a freed component.
    delete item;
    EXPECT_EQ(owner.FindOwnedComponent("New"), nullptr);
    auto* again = new TComponent(&owner);
    again->SetName("new");
    EXPECT_EQ(owner.FindOwnedComponent("NEW"), again);
}

// Names given while a stream is read are entered at its end by where their components stand in
// the owner's list: an unnamed component freed before or meanwhile must not leave them looking
// in the wrong places once the list closes the gap.
TEST(ComponentTest, NamesGivenWhileDeferredSurviveUnnamedComponentsFreed) {
    // In one round the gap is there before names are deferred and first stays unnamed; in the
    // other, deferring starts at once, so first is named and the gap appears meanwhile.
    for (const bool freedWhileDeferring : {false, true}) {
        SCOPED_TRACE(freedWhileDeferring ? "freed while deferring" : "freed before deferring");
        TComponent owner(nullptr);
        if (freedWhileDeferring) {
            owner.DeferOwnedNames();
        }
        auto* first = new TComponent(&owner);
        if (freedWhileDeferring) {
            first->SetName("First");
        }
        auto* unnamed = new TComponent(&owner);
        new TComponent(&owner);
        // Frees the middle one of three. If before is added while the gap still stands, it is at
        // place 3 and moves to 2 when the list closes up, so a remembered place would be out of
        // date.
        delete unnamed;
        if (!freedWhileDeferring) {
            owner.DeferOwnedNames();
        }
        auto* before = new TComponent(&owner);
        before->SetName("Before");
        ASSERT_EQ(owner.Components(0), first); // closes the gap
        auto* after = new TComponent(&owner);
        after->SetName("After");
        // Enters the deferred names; the lookups below depend on it.
        ASSERT_NO_THROW(owner.IndexOwnedNames());
        EXPECT_EQ(owner.FindOwnedComponent("before"), before);
        EXPECT_EQ(owner.FindOwnedComponent("after"), after);
        EXPECT_EQ(owner.FindOwnedComponent("first"), freedWhileDeferring ? first : nullptr);
    }
}

// Names are compared eight bytes at a time: case folding must reach every byte of a word and
// of the rest, and only the letters A to Z fold; "@" and "`", "[" and "{", and bytes from 80h
// on differ from their neighbours 20h away.
TEST(ComponentTest, NameComparisonFoldsOnlyAsciiLettersInEveryPosition) {
    struct Pair {
        std::string a;
        std::string b;
        bool same;
    };
    // The lengths put the telling byte in a full word or in the rest after it: 8 bytes fill one
    // word, 9 leave one over, 18 make two words and two bytes. C1h and E1h differ by 20h just as
    // "A" and "a" do, so folding that bit in every byte would wrongly match them. The last pair
    // differs in length alone.
    const std::vector<Pair> pairs = {
        {"SourceVessel_12", "sourcevessel_12", true},
        {"SOURCEVESSEL_12345", "sourceVessel_12345", true},
        {"Abcdefgh", "aBCDEFGH", true},
        {"Abcdefghi", "aBCDEFGHI", true},
        {"Abcdefghi", "aBCDEFGHJ", false},
        {"Abcdefgh@", "abcdefgh`", false},
        {"@bcdefghi", "`bcdefghi", false},
        {"[bcdefghi", "{bcdefghi", false},
        {"abcdefg\xC1", "abcdefg\xE1", false},
        {"abcdefgh\xC1", "ABCDEFGH\xE1", false},
        {"abcdefghZ", "abcdefghz", true},
        {"abcdefgh", "abcdefg", false},
    };
    for (const Pair& pair : pairs) {
        // Asked both ways round, so that folding only one of the two texts would show.
        EXPECT_EQ(SameTextAscii(pair.a, pair.b), pair.same) << pair.a << " / " << pair.b;
        EXPECT_EQ(SameTextAscii(pair.b, pair.a), pair.same) << pair.b << " / " << pair.a;
    }
}

// Random renames, frees and additions, checked against a scan of the owner's list: the index
// must answer exactly as the scan would, however the slots were reused.
TEST(ComponentTest, FindAnswersAsAScanWouldAfterManyChanges) {
    TComponent owner(nullptr);
    std::vector<TComponent*> alive;
    // A fixed seed makes each run take the same steps, so a failure can be repeated.
    std::mt19937 random(7);
    // The slow answer to compare with: walks the owner's list, lowers both names and skips unnamed
    // components. Names are unique per owner, so the first match is the only one.
    auto scan = [&](const std::string& name) -> TComponent* {
        for (int i = 0; i < owner.ComponentCount(); ++i) {
            std::string a(owner.Components(i)->Name());
            std::string b = name;
            std::transform(a.begin(), a.end(), a.begin(), ::tolower);
            std::transform(b.begin(), b.end(), b.begin(), ::tolower);
            if (!a.empty() && a == b) {
                return owner.Components(i);
            }
        }
        return nullptr;
    };
    // Just 300 numbers, in either case, so names often collide, are given up and are taken again.
    auto randomName = [&] {
        std::string name("N");
        name += std::to_string(random() % 300);
        if (random() % 2 != 0) {
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        }
        return name;
    };
    for (int step = 0; step < 20000; ++step) {
        const unsigned action = random() % 4;
        // An empty list forces an addition, which also keeps the remainders by alive.size() below
        // from dividing by zero. Otherwise about a quarter of the steps add, a quarter free and
        // half rename.
        if (action == 0 || alive.empty()) {
            alive.push_back(new TComponent(&owner));
        } else if (action == 1) {
            const std::size_t at = random() % alive.size();
            delete alive[at];
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            try {
                // The name may belong to another component; the refusal is expected and leaves the
                // old name in place.
                alive[random() % alive.size()]->SetName(randomName());
            } catch (const EComponentError&) {
            }
        }
        // Comparing costs a scan for each of 43 names, so it is done every 97 steps, with many
        // changes in between.
        if (step % 97 == 0) {
            for (int n = 0; n < 300; n += 7) {
                std::string name("n");
                name += std::to_string(n);
                ASSERT_EQ(owner.FindOwnedComponent(name), scan(name)) << name << " at " << step;
            }
        }
    }
}

} // namespace
} // namespace velmo::test
