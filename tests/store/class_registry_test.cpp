// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/class_registry.h"
#include "store/component.h"
#include "store/store_errors.h"

#include <gtest/gtest.h>
#include <memory>

namespace velmo::test {
namespace {

// Checks the table that finds stream classes by name, ignoring case. Registration is by identity:
// repeating the same class object is harmless, while a different object under a taken name throws
// and leaves the first one in place.
TEST(ClassRegistryTest, StoreClassesAndTheirAncestorsAreFoundIgnoringCase) {
    RegisterStoreClasses();
    RegisterStoreClasses();
    for (const char* name : {"TCheckStringItem", "TCheckStrings", "TVessel", "TDataItem",
                             "TComponent", "TPersistent", "tvessel", "TDATAITEM"}) {
        EXPECT_NE(FindStreamClass(name), nullptr) << name;
    }
    EXPECT_EQ(FindStreamClass("TDataModule"), nullptr);
    EXPECT_EQ(FindStreamClass("TVessel")->parent, &CheckStringsStreamClass());

    const std::unique_ptr<TComponent> made(FindStreamClass("TDataItem")->create(nullptr));
    EXPECT_EQ(made->ClassName(), "TDataItem");
    // An entry may have no create function, so callers must test it before making an object.
    EXPECT_EQ(FindStreamClass("TPersistent")->create, nullptr);
}

TEST(ClassRegistryTest, AnotherClassUnderATakenNameIsRefused) {
    RegisterStoreClasses();
    // The name differs from TVessel only in case, which is enough to clash. Lookups return the
    // address of the registered object, so such objects need static lifetime.
    static const TStreamClass impostor{"TVESSEL", &ComponentStreamClass(), nullptr};
    try {
        RegisterStreamClass(impostor);
        FAIL() << "no error";
    } catch (const EFilerError& error) {
        EXPECT_STREQ(error.what(), "ｸﾗｽ名 TVESSEL はすでに使われています");
    }
    EXPECT_EQ(FindStreamClass("TVessel"), &VesselStreamClass());
    RegisterStreamClass(VesselStreamClass()); // the same class again is no error
}

} // namespace
} // namespace velmo::test
