// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmo {

class TPropertyFiler;

// Anything with properties that the component streaming stores and reads.
class TPersistent {
public:
    TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;
    virtual ~TPersistent() = default;

    // Published properties in declaration order, ancestors' first.
    virtual void ListPublishedProperties(TPropertyFiler& filer);
    // Defined properties in definition order, ancestors' first.
    virtual void DefineExtraProperties(TPropertyFiler& filer);
};

} // namespace velmo
