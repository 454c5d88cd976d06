// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "class_registry.h"

#include "check_string_item.h"
#include "check_strings.h"
#include "component_name_index.h"
#include "data_item.h"
#include "store_errors.h"
#include "vessel.h"

#include <vector>

namespace velmo {

namespace {

// Instantiated per class to give a plain function pointer for TStreamClass::create. The new
// component belongs to owner.
template <class T> TComponent* Create(TComponent* owner) {
    return new T(owner);
}

// Few classes are registered, so a list in registration order is all the lookup needs.
std::vector<const TStreamClass*>& Registry() {
    // Built on first call, so registration works even during static initialization. Only pointers
    // are kept: a registered descriptor must outlive every lookup, as the function-local statics
    // below do.
    static std::vector<const TStreamClass*> classes;
    return classes;
}

} // namespace

const TStreamClass& PersistentStreamClass() {
    static const TStreamClass cls{"TPersistent", nullptr, nullptr};
    return cls;
}

const TStreamClass& ComponentStreamClass() {
    // Asking for the parent's descriptor here builds it first, so a chain is complete once any of
    // its classes is used.
    static const TStreamClass cls{"TComponent", &PersistentStreamClass(), &Create<TComponent>};
    return cls;
}

const TStreamClass& CheckStringItemStreamClass() {
    static const TStreamClass cls{"TCheckStringItem", &ComponentStreamClass(),
                                  &Create<TCheckStringItem>};
    return cls;
}

const TStreamClass& CheckStringsStreamClass() {
    static const TStreamClass cls{"TCheckStrings", &ComponentStreamClass(), &Create<TCheckStrings>};
    return cls;
}

const TStreamClass& DataItemStreamClass() {
    static const TStreamClass cls{"TDataItem", &CheckStringItemStreamClass(), &Create<TDataItem>};
    return cls;
}

const TStreamClass& VesselStreamClass() {
    static const TStreamClass cls{"TVessel", &CheckStringsStreamClass(), &Create<TVessel>};
    return cls;
}

const TStreamClass* FindStreamClass(std::string_view name) {
    for (const TStreamClass* cls : Registry()) {
        if (SameTextAscii(cls->name, name)) {
            return cls;
        }
    }
    return nullptr;
}

// Walks from cls up through parent and adds what is new, so a class stands before its ancestors in
// the list.
void RegisterStreamClass(const TStreamClass& cls) {
    for (const TStreamClass* current = &cls; current != nullptr; current = current->parent) {
        const TStreamClass* known = FindStreamClass(current->name);
        if (known == current) {
            // A class already listed was added by a walk that went on to its ancestors, so the
            // rest of the chain needs no visit. Descriptors are compared by address, which is why
            // each class has just one.
            return;
        }
        if (known != nullptr) {
            throw EFilerError::DuplicateClass(current->name);
        }
        Registry().push_back(current);
    }
}

void RegisterStoreClasses() {
    // This adds TCheckStringItem, TComponent and TPersistent; the next call adds TVessel and
    // TCheckStrings and stops at TComponent; the last adds TDataItem alone.
    RegisterStreamClass(CheckStringItemStreamClass());
    RegisterStreamClass(VesselStreamClass());
    RegisterStreamClass(DataItemStreamClass());
}

} // namespace velmo
