// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "function_ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class TCollection;
class TPersistent;
class TStringList;

// What a class tells the component streaming about its properties. The writer stores the ones
// marked stored; the reader looks a property up by name and hands the value to the setter. A
// string's setter answers the text as the object then holds it, which the reader may note the
// stored bytes of.
class TPropertyFiler {
public:
    virtual ~TPropertyFiler() = default;

    // Published properties, in declaration order.
    virtual void IntegerProperty(std::string_view name, std::int32_t value,
                                 FunctionRef<void(std::int32_t)> set, bool stored) = 0;
    virtual void BooleanProperty(std::string_view name, bool value, FunctionRef<void(bool)> set,
                                 bool stored) = 0;
    virtual void StringProperty(std::string_view name, std::string_view value,
                                FunctionRef<std::string_view(std::string_view)> set,
                                bool stored) = 0;
    // A writable collection, always stored; reading fills the collection that writable answers,
    // asked for only then, so that a class may create it on the first change.
    virtual void CollectionProperty(std::string_view name, const TCollection& current,
                                    FunctionRef<TCollection&()> writable) = 0;
    // An object with no value of its own: its properties are stored in place as "Name.Sub".
    virtual void ObjectProperty(std::string_view name, TPersistent& object) = 0;
    // Published but without a setter: never stored, refused when read; a property path may
    // still lead through object.
    virtual void ReadOnlyProperty(std::string_view name, TPersistent& object) = 0;

    // Properties a class defines itself, after the published ones.
    virtual void DefinedInteger(std::string_view name, std::int32_t value,
                                FunctionRef<void(std::int32_t)> set, bool hasData) = 0;
    virtual void DefinedStrings(std::string_view name, TStringList& lines, bool hasData) = 0;
    virtual void DefinedBinary(std::string_view name, std::vector<std::uint8_t>& bytes,
                               bool hasData) = 0;
};

} // namespace velmo
