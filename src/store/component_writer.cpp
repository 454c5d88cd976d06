// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "component_writer.h"

#include "collection.h"
#include "component.h"
#include "data_item.h"
#include "data_module.h"
#include "parallel_parts.h"
#include "piece_sink.h"
#include "property_filer.h"
#include "string_list.h"
#include "text_list.h"
#include "value_writer.h"

#include <algorithm>
#include <climits>
#include <string>
#include <typeinfo>
#include <utility>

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

// The fewest items that are written on threads beside the calling one, and the most threads.
constexpr int kItemsPerPart = 2048;
constexpr int kMostWriters = 16;
// Chunks written on the calling thread are handed on about this size.
constexpr std::size_t kSerialPiece = std::size_t{1} << 20;

// The items a child's record holds, itself included, as far as a chunk's size goes: an album
// weighs as much as its entries.
std::size_t ItemsIn(const TComponent& child) {
    if (typeid(child) == typeid(TDataItem)) {
        return 1 + static_cast<std::size_t>(static_cast<const TDataItem&>(child).Count());
    }
    return 1;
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

// The class name, the component name and the properties.
void WriteHead(const TComponent& component, ValueWriter& out) {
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
}

const KeptTextBytes* KeptTextsOf(const TComponent& root) {
    const auto* container = dynamic_cast<const TDataModule*>(&root);
    return container != nullptr ? &container->KeptTexts() : nullptr;
}

} // namespace

ComponentStreamWriter::ComponentStreamWriter(const TComponent& root, LeftOutComponents leftOut,
                                             std::size_t itemsPerChunk)
    : root_(root), kept_(KeptTextsOf(root)), leftOut_(std::move(leftOut)),
      itemsPerChunk_(std::max<std::size_t>(1, itemsPerChunk)) {
    // Every item is owned by the root of a database: no list of its children grows twice.
    children_.reserve(static_cast<std::size_t>(root.ComponentCount()));
    chunks_.push_back({});
    ValueWriter(literal_, kept_).Raw(std::string_view("TPF0"));
    Plan(root);
    EndLiteral();
}

ComponentStreamWriter::~ComponentStreamWriter() = default;

template <class Proc>
void ComponentStreamWriter::ListChildren(const TComponent& component, Proc proc) const {
    component.ListStreamChildren(
        [&](const TComponent& child) {
            if (leftOut_.empty() || !leftOut_.contains(&child)) {
                proc(child);
            }
        },
        &root_);
}

// The records of items with few children of their own are written whole in chunks; the others
// (the root, the vessels, an album of very many entries) are planned here, their heads and ends
// as bytes.
void ComponentStreamWriter::Plan(const TComponent& component) {
    ValueWriter out(literal_, kept_);
    OpenLiteral();
    WriteHead(component, out);
    ListChildren(component, [this](const TComponent& child) { PlanChild(child); });
    OpenLiteral();
    out.Tag(ValueTag::Null);
}

// Bytes planned from here on go in a chunk of bytes.
void ComponentStreamWriter::OpenLiteral() {
    if (chunks_.back().children) {
        chunks_.push_back({false, literal_.size(), literal_.size(), 0});
    }
}

void ComponentStreamWriter::PlanChild(const TComponent& child) {
    const std::size_t items = ItemsIn(child);
    if (typeid(child) != typeid(TDataItem) || items > itemsPerChunk_) {
        Plan(child);
        return;
    }
    const bool afterBytes = !chunks_.back().children;
    if (afterBytes || chunks_.back().items >= itemsPerChunk_) {
        if (afterBytes) {
            EndLiteral();
        }
        chunks_.push_back({true, children_.size(), children_.size(), 0});
    }
    Chunk& chunk = chunks_.back();
    children_.push_back(&child);
    chunk.last = children_.size();
    chunk.items += items;
}

// The bytes planned last end here; an empty run of them is no chunk.
void ComponentStreamWriter::EndLiteral() {
    Chunk& chunk = chunks_.back();
    chunk.last = literal_.size();
    if (chunk.first == chunk.last) {
        chunks_.pop_back();
    }
}

void ComponentStreamWriter::WriteComponent(const TComponent& component, ValueWriter& out) const {
    WriteHead(component, out);
    ListChildren(component, [this, &out](const TComponent& child) { WriteComponent(child, out); });
    out.Tag(ValueTag::Null);
}

void ComponentStreamWriter::Produce(const Chunk& chunk, std::vector<std::uint8_t>& bytes) const {
    if (!chunk.children) {
        bytes.insert(bytes.end(), literal_.begin() + static_cast<std::ptrdiff_t>(chunk.first),
                     literal_.begin() + static_cast<std::ptrdiff_t>(chunk.last));
        return;
    }
    // Records take some 200 bytes, album entries some 50.
    bytes.reserve(bytes.size() + chunk.items * 256);
    ValueWriter out(bytes, kept_);
    for (std::size_t i = chunk.first; i < chunk.last; ++i) {
        WriteComponent(*children_[i], out);
    }
}

int ComponentStreamWriter::ChunksLeft() const {
    return static_cast<int>(chunks_.size() - next_);
}

bool ComponentStreamWriter::WriteNext(PieceSink& sink, int chunks) {
    const auto count = static_cast<std::size_t>(std::clamp(chunks, 0, ChunksLeft()));
    const std::size_t first = next_;
    std::size_t items = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        items += chunks_[i].items;
    }
    // Writing only reads the store, and the caller waits for it: every processor helps.
    const int workers =
        std::min(static_cast<int>(count),
                 items < 2 * kItemsPerPart
                     ? 1
                     : PartCount(static_cast<int>(std::min<std::size_t>(items, INT32_MAX)),
                                 kItemsPerPart, kMostWriters));
    if (buffers_.size() < static_cast<std::size_t>(std::max(1, 2 * workers))) {
        buffers_.resize(static_cast<std::size_t>(std::max(1, 2 * workers)));
    }
    next_ += count;
    if (workers <= 1) {
        std::vector<std::uint8_t>& bytes = buffers_.front();
        for (std::size_t i = first; i < first + count; ++i) {
            Produce(chunks_[i], bytes);
            if (bytes.size() >= kSerialPiece) {
                sink.Take(bytes);
            }
        }
        if (!bytes.empty()) {
            sink.Take(bytes);
        }
    } else {
        RunOrderedChunks(
            static_cast<int>(count), workers, buffers_,
            [&](int chunk, std::vector<std::uint8_t>& bytes) {
                Produce(chunks_[first + static_cast<std::size_t>(chunk)], bytes);
            },
            [&](std::vector<std::uint8_t>& bytes) { sink.Take(bytes); });
    }
    return ChunksLeft() == 0;
}

} // namespace velmo
