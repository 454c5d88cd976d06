// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "component_writer.h"

#include "collection.h"
#include "component.h"
#include "data_item.h"
#include "data_module.h"
#include "parallel_parts.h"
#include "property_filer.h"
#include "string_list.h"
#include "text_list.h"
#include "value_writer.h"

#include <algorithm>
#include <string>
#include <sys/mman.h>
#include <typeinfo>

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
                        FunctionRef<std::string_view(std::string_view)>, bool stored) override {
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
            for (const std::string_view line : lines.Lines()) {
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

// The fewest children that are written in chunks beside the calling thread, and how many
// items (children and the items directly under them) go in one chunk: some 1 MB of a large
// library's records.
constexpr int kChildrenPerPart = 2048;
constexpr std::size_t kItemsPerChunk = 4096;
constexpr int kMostWriters = 16;

void WriteComponent(const TComponent& component, const TComponent& root, ValueWriter& out);

// The items a child's record holds, itself included, as far as a chunk's size goes: an album
// weighs as much as its entries.
std::size_t ItemsIn(const TComponent& child) {
    if (typeid(child) == typeid(TDataItem)) {
        return 1 + static_cast<std::size_t>(static_cast<const TDataItem&>(child).Count());
    }
    return 1;
}

// A large buffer's pages are best taken 2 MiB at a time: faulting in hundreds of megabytes a
// small page at a time is much of a large save's time.
void AdviseLargePages(std::vector<std::uint8_t>& bytes) {
    constexpr std::uintptr_t kLargePage = 2u << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes.capacity()) & ~(kLargePage - 1);
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
}

// Where each chunk of children starts, and the end: chunks of about itemsPerChunk items.
std::vector<int> ChunkStarts(const std::vector<const TComponent*>& children,
                             std::size_t itemsPerChunk) {
    std::vector<int> starts{0};
    std::size_t items = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        items += ItemsIn(*children[i]);
        if (items >= itemsPerChunk) {
            starts.push_back(static_cast<int>(i + 1));
            items = 0;
        }
    }
    if (starts.back() != static_cast<int>(children.size())) {
        starts.push_back(static_cast<int>(children.size()));
    }
    return starts;
}

// The records of many children (a large library's records and albums) are written in chunks on
// threads beside this one, and handed on in order as each is done: writing only reads the
// store, the window waits for it, and a file is written while the rest is still being made, a
// few chunks held at a time.
void WriteChildren(const std::vector<const TComponent*>& children, const TComponent& root,
                   ValueWriter& out) {
    // The window waits for the writing and its threads only read: every processor helps.
    const int count = static_cast<int>(children.size());
    const int workers =
        count < 2 * kChildrenPerPart ? 1 : PartCount(count, kChildrenPerPart, kMostWriters);
    if (workers == 1) {
        for (const TComponent* child : children) {
            WriteComponent(*child, root, out);
        }
        return;
    }
    // Bytes held to the end of the stream (an autosave's) are made in one large chunk for each
    // thread: their memory is fresh anyway, and large pages of it fault in fastest.
    std::size_t items = 0;
    for (const TComponent* child : children) {
        items += ItemsIn(*child);
    }
    const bool held = out.HoldsAll();
    const std::size_t itemsPerChunk =
        held ? (items + static_cast<std::size_t>(workers) - 1) / static_cast<std::size_t>(workers)
             : kItemsPerChunk;
    const std::vector<int> starts = ChunkStarts(children, itemsPerChunk);
    RunOrderedChunks(
        static_cast<int>(starts.size()) - 1, workers, 2 * workers,
        [&](int chunk, std::vector<std::uint8_t>& bytes) {
            bytes.reserve(itemsPerChunk * 256);
            if (held) {
                AdviseLargePages(bytes);
            }
            ValueWriter chunkOut(bytes, out.Kept());
            for (int i = starts[static_cast<std::size_t>(chunk)];
                 i < starts[static_cast<std::size_t>(chunk) + 1]; ++i) {
                WriteComponent(*children[static_cast<std::size_t>(i)], root, chunkOut);
            }
        },
        [&](std::vector<std::uint8_t>& bytes) { out.Splice(bytes); });
}

// A property's name as stored: its length, then its bytes.
template <std::size_t N> void StoredName(ValueWriter& out, const char (&name)[N]) {
    out.Raw(std::string_view(name, N - 1));
}

// A data item's properties as the listing writes them, written directly: records and album
// entries are saved by the million, and the listing's calls are most of their time.
void WriteDataItemProperties(const TDataItem& item, ValueWriter& out) {
    if (item.Tag() != 0) {
        StoredName(out, "\003Tag");
        out.Integer(item.Tag());
    }
    if (!item.Caption().empty()) {
        StoredName(out, "\007Caption");
        out.HeldString(item.Caption());
    }
    if (!item.Checked()) {
        StoredName(out, "\007Checked");
        out.Tag(ValueTag::False);
    }
    StoredName(out, "\002ID");
    out.Integer(static_cast<std::int32_t>(item.ID()));
    if (!item.Template().empty()) {
        StoredName(out, "\010Template");
        out.HeldString(item.Template());
    }
    StoredName(out, "\010TextList");
    out.Tag(ValueTag::Collection);
    const TStringsCollection& texts = item.TextList();
    for (int i = 0; i < texts.Count(); ++i) {
        const auto& text = static_cast<const TTextList&>(texts.Entry(i));
        out.Tag(ValueTag::List);
        if (!text.Name().empty()) {
            StoredName(out, "\004Name");
            out.HeldString(text.Name());
        }
        if (text.Strings().Count() > 0) {
            StoredName(out, "\017Strings.Strings");
            out.Tag(ValueTag::List);
            for (const std::string_view line : text.Strings().Lines()) {
                out.HeldString(line);
            }
            out.Tag(ValueTag::Null);
        }
        out.Tag(ValueTag::Null);
    }
    out.Tag(ValueTag::Null);
    const TBinaryCollection& binaries = item.BinaryList();
    PropertyWriter writer(out, {});
    if (binaries.Count() == 0) {
        StoredName(out, "\012BinaryList\016\000");
    } else {
        auto unused = [&]() -> TCollection& { return const_cast<TBinaryCollection&>(binaries); };
        writer.CollectionProperty("BinaryList", binaries, unused);
    }
    // The design position, which items seldom have.
    if (item.DesignInfo() != 0) {
        const_cast<TDataItem&>(item).TComponent::DefineExtraProperties(writer);
    }
}

void WriteComponent(const TComponent& component, const TComponent& root, ValueWriter& out) {
    out.ShortString(component.ClassName());
    out.ShortString(component.Name());
    if (typeid(component) == typeid(TDataItem)) {
        WriteDataItemProperties(static_cast<const TDataItem&>(component), out);
    } else {
        // Listing the properties hands out setters too, hence the non-const object; the writer
        // only reads.
        PropertyWriter::WriteProperties(const_cast<TComponent&>(component), out, {});
    }
    out.Tag(ValueTag::Null);
    // Counted first, so that a vessel's million records need no list grown twice their size.
    std::size_t count = 0;
    component.ListStreamChildren([&count](const TComponent&) { ++count; }, &root);
    std::vector<const TComponent*> children;
    children.reserve(count);
    component.ListStreamChildren([&](const TComponent& child) { children.push_back(&child); },
                                 &root);
    WriteChildren(children, root, out);
    out.Tag(ValueTag::Null);
}

} // namespace

void WriteComponentStream(const TComponent& root, std::vector<std::uint8_t>& out, PieceSink* sink) {
    const auto* container = dynamic_cast<const TDataModule*>(&root);
    ValueWriter writer(out, container != nullptr ? &container->KeptTexts() : nullptr, sink);
    writer.Raw(std::string_view("TPF0"));
    WriteComponent(root, root, writer);
}

} // namespace velmo
