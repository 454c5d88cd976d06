// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "component_writer.h"

#include "collection.h"
#include "component.h"
#include "data_module.h"
#include "property_filer.h"
#include "string_list.h"
#include "value_writer.h"

#include <string>

namespace velmo {

namespace {

// Writes the stored properties of one object; an object property's own properties are
// written in place behind the prefix "Name.".
class PropertyWriter final : public TPropertyFiler {
public:
    PropertyWriter(ValueWriter& out, std::string_view prefix) : out_(out), prefix_(prefix) {}

    void IntegerProperty(std::string_view name, std::int32_t value, FunctionRef<void(std::int32_t)>,
                         bool stored) override {
        if (stored) {
            Name(name);
            out_.Integer(value);
        }
    }
    void BooleanProperty(std::string_view name, bool value, FunctionRef<void(bool)>,
                         bool stored) override {
        if (stored) {
            Name(name);
            out_.Tag(value ? ValueTag::True : ValueTag::False);
        }
    }
    void StringProperty(std::string_view name, std::string_view value,
                        FunctionRef<void(std::string_view)>, bool stored) override {
        if (stored) {
            Name(name);
            out_.HeldString(value);
        }
    }
    void CollectionProperty(std::string_view name, const TCollection& collection,
                            FunctionRef<TCollection&()>) override {
        Name(name);
        out_.Tag(ValueTag::Collection);
        for (int i = 0; i < collection.Count(); ++i) {
            out_.Tag(ValueTag::List);
            WriteProperties(collection.Entry(i), out_, {});
            out_.Tag(ValueTag::Null);
        }
        out_.Tag(ValueTag::Null);
    }
    void ObjectProperty(std::string_view name, TPersistent& object) override {
        std::string nested(prefix_);
        nested.append(name).push_back('.');
        WriteProperties(object, out_, nested);
    }
    void ReadOnlyProperty(std::string_view, TPersistent&) override {}

    void DefinedInteger(std::string_view name, std::int32_t value, FunctionRef<void(std::int32_t)>,
                        bool hasData) override {
        IntegerProperty(
            name, value, [](std::int32_t) {}, hasData);
    }
    void DefinedStrings(std::string_view name, TStringList& lines, bool hasData) override {
        if (hasData) {
            Name(name);
            out_.Tag(ValueTag::List);
            for (const std::string& line : lines.Lines()) {
                out_.HeldString(line);
            }
            out_.Tag(ValueTag::Null);
        }
    }
    void DefinedBinary(std::string_view name, std::vector<std::uint8_t>& bytes,
                       bool hasData) override {
        if (hasData) {
            Name(name);
            out_.Tag(ValueTag::Binary);
            out_.UInt32(static_cast<std::uint32_t>(bytes.size()));
            out_.Raw(bytes);
        }
    }

    static void WriteProperties(TPersistent& object, ValueWriter& out, std::string_view prefix) {
        PropertyWriter writer(out, prefix);
        object.ListPublishedProperties(writer);
        object.DefineExtraProperties(writer);
    }

private:
    void Name(std::string_view name) {
        out_.Byte(static_cast<std::uint8_t>(prefix_.size() + name.size()));
        out_.Raw(prefix_);
        out_.Raw(name);
    }

    ValueWriter& out_;
    std::string_view prefix_;
};

void WriteComponent(const TComponent& component, const TComponent& root, ValueWriter& out) {
    out.ShortString(component.ClassName());
    out.ShortString(component.Name());
    // Listing the properties hands out setters too, hence the non-const object; the writer
    // only reads.
    PropertyWriter::WriteProperties(const_cast<TComponent&>(component), out, {});
    out.Tag(ValueTag::Null);
    component.ListStreamChildren([&](const TComponent& child) { WriteComponent(child, root, out); },
                                 &root);
    out.Tag(ValueTag::Null);
}

} // namespace

void WriteComponentStream(const TComponent& root, std::vector<std::uint8_t>& out) {
    const auto* container = dynamic_cast<const TDataModule*>(&root);
    ValueWriter writer(out, container != nullptr ? &container->KeptTexts() : nullptr);
    writer.Raw(std::string_view("TPF0"));
    WriteComponent(root, root, writer);
}

} // namespace velmo
