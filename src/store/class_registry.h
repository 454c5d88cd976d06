// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace velmo {

class TComponent;

// A class the component streaming can create by name. Ancestors are linked through parent, up
// to the persistent base; create is null for classes that are no component.
struct TStreamClass {
    std::string_view name;
    const TStreamClass* parent;
    TComponent* (*create)(TComponent* owner);
};

// The descriptors of the store's own classes.
const TStreamClass& PersistentStreamClass();
const TStreamClass& ComponentStreamClass();
const TStreamClass& CheckStringItemStreamClass();
const TStreamClass& CheckStringsStreamClass();
const TStreamClass& DataItemStreamClass();
const TStreamClass& VesselStreamClass();

// Registers cls and each ancestor not registered yet. EFilerError when another class is
// registered under the same name (ASCII letter case ignored).
void RegisterStreamClass(const TStreamClass& cls);
// The registered class of that name, ASCII letter case ignored, or null.
const TStreamClass* FindStreamClass(std::string_view name);
// TCheckStringItem, then TVessel and TDataItem; calling it again does nothing.
void RegisterStoreClasses();

} // namespace velmo
