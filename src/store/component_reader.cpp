// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "component_reader.h"

#include "class_registry.h"
#include "collection.h"
#include "component_name_index.h"
#include "cp932.h"
#include "data_item.h"
#include "data_module.h"
#include "kept_text_bytes.h"
#include "property_filer.h"
#include "short_copy.h"
#include "store_errors.h"
#include "stored_bytes.h"
#include "stored_item_head.h"
#include "stored_text_list.h"
#include "string_list.h"
#include "strings_collection.h"
#include "value_reader.h"

#include <array>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace velmo {

namespace {

class ComponentReader;

// Who a property belongs to in read errors: the component's name, or its class name when it
// has none; a collection entry by its class name. Worked out only when an error occurs.
struct PropertyOwner {
    const TComponent* component;
    std::string_view className;

    std::string Name() const {
        if (component != nullptr && !component->Name().empty()) {
            return std::string(component->Name());
        }
        return std::string(component != nullptr ? component->ClassName() : className);
    }
};

// Reads properties while an object lists its own. Two ways:
// - Lookup finds one part of a property path among the properties the object lists, and reads
//   the value, or the rest of the path, while the object's setters and objects are at hand.
// - InOrder reads the stream's properties one after another as long as they come in the order
//   in which the object lists them, as every writer stores them: one listing then serves all of
//   them. A property out of that order stays pending, for a lookup of its own. Names are unique
//   among a class's published and defined properties, so the one a listing reaches is the one a
//   lookup would find.
class PropertyLookup final : public TPropertyFiler {
public:
    enum class Pass { Published, Defined };

    // rest: the path after this part, unless it is the last.
    PropertyLookup(ComponentReader& reader, std::string_view name, Pass pass, bool lastPart,
                   std::string_view rest = {})
        : reader_(reader), name_(name), pass_(pass), lastPart_(lastPart), rest_(rest) {}
    // InOrder, from the object's first property on.
    PropertyLookup(ComponentReader& reader, const PropertyOwner& owner);

    bool Matched() const { return matched_; }

    // InOrder: whether a property name has been read that is not read yet, and which.
    bool Pending() const { return owner_ != nullptr && !matched_; }
    std::string_view PendingName() { return Cp932ToUtf8(name_, decodedName_); }
    // InOrder: whether the listing left the pending property for a lookup, the defined
    // properties included.
    bool Stopped() const { return stopped_; }
    void BeginDefined() { pass_ = Pass::Defined; }

    void IntegerProperty(std::string_view name, std::int32_t, FunctionRef<void(std::int32_t)> set,
                         bool) override {
        if (MatchValue(name, Pass::Published)) {
            Take([&] { set(In().Integer()); });
        }
    }
    void BooleanProperty(std::string_view name, bool, FunctionRef<void(bool)> set, bool) override {
        if (MatchValue(name, Pass::Published)) {
            Take([&] { set(ReadBoolean()); });
        }
    }
    void StringProperty(std::string_view name, std::string_view,
                        FunctionRef<std::string_view(std::string_view)> set, bool) override {
        if (MatchValue(name, Pass::Published)) {
            Take([&] {
                std::string_view bytes;
                const std::string_view held = set(In().StringView(bytes));
                Kept().Keep(held, bytes);
            });
        }
    }
    void CollectionProperty(std::string_view name, const TCollection&,
                            FunctionRef<TCollection&()> writable) override;
    void ObjectProperty(std::string_view name, TPersistent& object) override {
        if (MatchObject(name, object)) {
            throw EReadError::InvalidPropertyValue();
        }
    }
    void ReadOnlyProperty(std::string_view name, TPersistent& object) override {
        if (MatchObject(name, object)) {
            throw EReadError::ReadOnlyProperty();
        }
    }

    void DefinedInteger(std::string_view name, std::int32_t, FunctionRef<void(std::int32_t)> set,
                        bool) override {
        if (MatchValue(name, Pass::Defined)) {
            Take([&] { set(In().Integer()); });
        }
    }
    void DefinedStrings(std::string_view name, TStringList& lines, bool) override {
        if (MatchValue(name, Pass::Defined)) {
            Take([&] {
                In().ExpectTag(ValueTag::List);
                lines.Clear();
                std::vector<std::pair<int, std::string>> kept;
                while (In().Peek() != static_cast<std::uint8_t>(ValueTag::Null)) {
                    std::string_view bytes;
                    lines.Add(In().String(bytes));
                    if (!bytes.empty()) {
                        kept.emplace_back(lines.Count() - 1, bytes);
                    }
                }
                In().Byte();
                // Once all are added: adding may move the lines before.
                for (const auto& [line, bytes] : kept) {
                    Kept().Keep(lines.Strings(line), bytes);
                }
            });
        }
    }
    void DefinedBinary(std::string_view name, std::vector<std::uint8_t>& bytes, bool) override {
        if (MatchValue(name, Pass::Defined)) {
            Take([&] {
                const auto stored = In().Binary();
                bytes.assign(stored.begin(), stored.end());
            });
        }
    }

private:
    ValueReader& In();
    // Where the stored bytes of texts the object holds are noted.
    KeptTextBytes& Kept();

    bool Match(std::string_view name, Pass pass) {
        if (matched_ || stopped_ || pass != pass_ || !SameTextAscii(name, name_)) {
            return false;
        }
        if (owner_ == nullptr) {
            matched_ = true;
        }
        return true;
    }
    // A value-holding property: only the last part of a path may name one.
    bool MatchValue(std::string_view name, Pass pass) {
        if (!Match(name, pass)) {
            return false;
        }
        if (!lastPart_) {
            throw EReadError::InvalidPropertyPath();
        }
        return true;
    }
    // An object property: a path leads through it, and the rest of the path is read from it at
    // once; as the last part the caller decides. In order, the object itself is left for a
    // lookup.
    bool MatchObject(std::string_view name, TPersistent& object);
    // Reads the matched property's value. In order, an error is wrapped as a lookup's is by its
    // caller, and the next property's name is read.
    template <class Read> void Take(Read&& read) {
        if (owner_ == nullptr) {
            read();
            return;
        }
        try {
            read();
        } catch (const EStoreError& error) {
            throw EReadError::InProperty(owner_->Name(), PendingName(), error);
        }
        ReadNextName();
    }
    void ReadNextName();
    bool ReadBoolean();

    ComponentReader& reader_;
    std::string_view name_;
    Pass pass_;
    bool lastPart_;
    std::string_view rest_;
    bool matched_ = false;
    const PropertyOwner* owner_ = nullptr; // InOrder only
    bool stopped_ = false;
    // InOrder: name_ holds the name's bytes as stored, in a copy of the reader's own, since
    // reading the value may replace the stream's bytes. Stored names that are not ASCII match no
    // property, so they are decoded only for a lookup of their own or a message.
    std::array<char, 255> pendingName_;
    std::string decodedName_;
};

class ComponentReader {
public:
    ComponentReader(ValueReader& in, TDataModule& root) : in_(in), root_(root) {}

    void ReadRoot() {
        const auto signature = in_.Bytes(4);
        if (std::string_view(reinterpret_cast<const char*>(signature.data()), 4) != "TPF0") {
            throw EReadError::InvalidStreamFormat();
        }
        SkipPrefix();
        in_.ShortString(); // the root's class name is not checked
        root_.SetName(UniqueRootName(Cp932ToUtf8(in_.ShortString())));
        root_.SetLoading(true);
        root_.DeferOwnedNames();
        try {
            ReadProperties(root_, {&root_, {}});
            ReadChildren(&root_, 1);
            root_.IndexOwnedNames();
        } catch (...) {
            LeaveLoading();
            // A name taken twice came before whatever else ended the reading.
            root_.IndexOwnedNames();
            throw;
        }
        LeaveLoading();
    }

    ValueReader& In() { return in_; }
    KeptTextBytes& KeptTexts() { return root_.KeptTexts(); }

    void ReadProperties(TPersistent& object, const PropertyOwner& owner) {
        if (in_.Peek() == static_cast<std::uint8_t>(ValueTag::Null)) {
            in_.Byte(); // none, or all read already
            return;
        }
        PropertyLookup inOrder(*this, owner);
        if (inOrder.Pending()) {
            object.ListPublishedProperties(inOrder);
        }
        if (inOrder.Pending() && !inOrder.Stopped()) {
            inOrder.BeginDefined();
            object.DefineExtraProperties(inOrder);
        }
        if (inOrder.Pending()) {
            ReadProperty(object, owner, inOrder.PendingName());
        }
        std::string scratch;
        std::string path;
        while (in_.Peek() != static_cast<std::uint8_t>(ValueTag::Null)) {
            // A copy, for the error message once the value has been read.
            path.assign(PropertyName(scratch));
            ReadProperty(object, owner, path);
        }
        in_.Byte();
    }

    // The name of the next property, valid until the next read.
    std::string_view PropertyName(std::string& scratch) {
        return Cp932ToUtf8(in_.ShortString(), scratch);
    }

    void ReadCollection(TCollection& collection) {
        if (in_.Peek() != static_cast<std::uint8_t>(ValueTag::Null)) {
            collection.Clear();
        }
        const bool textValues = typeid(collection) == typeid(TStringsCollection);
        while (in_.Peek() != static_cast<std::uint8_t>(ValueTag::Null)) {
            const auto tag = static_cast<ValueTag>(in_.Peek());
            if (tag == ValueTag::Int8 || tag == ValueTag::Int16 || tag == ValueTag::Int32) {
                in_.Integer(); // the entry's position, not needed
            }
            TCollectionItem& entry = collection.AddEntry();
            in_.ExpectTag(ValueTag::List);
            if (!textValues || !ReadStoredTextList(static_cast<TTextList&>(entry))) {
                ReadProperties(entry, {nullptr, entry.ClassName()});
            }
        }
        in_.Byte();
    }

    // A text value in the form the writer stores, read as the general reading would read it;
    // false, with nothing read, for any other form.
    bool ReadStoredTextList(TTextList& text) {
        StoredTextList stored;
        const std::size_t length =
            ParseStoredTextList(in_.Ahead(StoredTextList::kMostBytes), stored);
        if (length == 0) {
            return false;
        }
        if (stored.named) {
            SetStoredText(stored.name, decoded_, root_.KeptTexts(), [&](std::string_view name) {
                text.SetName(name);
                return text.Name();
            });
        }
        TStringList& lines = text.Strings();
        lines.Clear();
        std::array<std::string_view, StoredTextList::kMostLines> keptLines{};
        bool anyKept = false;
        for (std::size_t i = 0; i < stored.lineCount; ++i) {
            const StoredText line = DecodeStoredText(stored.lines[i], decoded_);
            lines.Add(line.text);
            keptLines[i] = line.keptBytes;
            anyKept = anyKept || !line.keptBytes.empty();
        }
        // Once all are added: adding may move the lines before.
        for (std::size_t i = 0; anyKept && i < stored.lineCount; ++i) {
            root_.KeptTexts().Keep(lines.Strings(static_cast<int>(i)), keptLines[i]);
        }
        in_.Bytes(length);
        return true;
    }

    // A data item's properties as far as they are in the forms and the order the writer stores
    // them, read as the general reading would read them; it reads the rest.
    void ReadStoredItemProperties(TDataItem& item) {
        in_.Bytes(ReadStoredItemHead(in_.Ahead(kMostStoredItemHeadBytes), item, decoded_,
                                     root_.KeptTexts()));
        // Then the text values and the binary values, which are most often none.
        if (!TakeStored("\010TextList\016")) {
            return;
        }
        try {
            // An empty collection leaves the item's one as it is.
            if (in_.Peek() == static_cast<std::uint8_t>(ValueTag::Null)) {
                in_.Byte();
            } else {
                ReadCollection(item.TextList());
            }
        } catch (const EStoreError& error) {
            throw EReadError::InProperty(PropertyOwner{&item, {}}.Name(), "TextList", error);
        }
        TakeStored("\012BinaryList\016\000");
    }

    // Whether the next bytes are stored, which are then read.
    template <std::size_t N> bool TakeStored(const char (&stored)[N]) {
        StoredBytes next(in_.Ahead(N - 1));
        if (!next.TakeExactly(stored)) {
            return false;
        }
        in_.Bytes(N - 1);
        return true;
    }

    // Reads the property that path names, starting at object. The objects a path leads through
    // may live only while their owner lists them: each part is read while it is at hand.
    void ReadPropertyPath(TPersistent& object, std::string_view path) {
        if (const std::size_t dot = path.find('.'); dot != std::string_view::npos) {
            PropertyLookup lookup(*this, path.substr(0, dot), PropertyLookup::Pass::Published,
                                  false, path.substr(dot + 1));
            object.ListPublishedProperties(lookup);
            if (!lookup.Matched()) {
                throw EReadError::UnknownProperty();
            }
            return;
        }
        PropertyLookup published(*this, path, PropertyLookup::Pass::Published, true);
        object.ListPublishedProperties(published);
        if (!published.Matched()) {
            PropertyLookup defined(*this, path, PropertyLookup::Pass::Defined, true);
            object.DefineExtraProperties(defined);
            if (!defined.Matched()) {
                throw EReadError::UnknownProperty();
            }
        }
    }

private:
    struct Prefix {
        bool inherited = false;
        std::optional<std::int32_t> childPosition;
    };

    Prefix SkipPrefix() {
        Prefix prefix;
        const std::uint8_t first = in_.Peek();
        if ((first & 0xF0) == 0xF0) {
            in_.Byte();
            prefix.inherited = (first & 0x01) != 0;
            if ((first & 0x02) != 0) {
                prefix.childPosition = in_.Integer();
            }
        }
        return prefix;
    }

    std::string UniqueRootName(const std::string& name) {
        if (name.empty()) {
            return name;
        }
        std::string candidate = name;
        for (int suffix = 1; TDataModule::IsGlobalNameTaken(candidate); ++suffix) {
            candidate = name + "_" + std::to_string(suffix);
        }
        return candidate;
    }

    // Records of one class follow each other: the class found last is asked first.
    const TStreamClass* StreamClass(std::string_view name) {
        if (lastClass_ == nullptr || name != lastClassName_) {
            lastClass_ = FindStreamClass(name);
            lastClassName_ = name;
        }
        return lastClass_;
    }

    void ReadChildren(TComponent* parent, int depth) {
        while (in_.Peek() != static_cast<std::uint8_t>(ValueTag::Null)) {
            ReadComponent(parent, depth);
        }
        in_.Byte();
    }

    void ReadComponent(TComponent* parent, int depth) {
        if (depth > kMaxRecordDepth) {
            throw EReadError::TooDeep();
        }
        const Prefix prefix = SkipPrefix();
        // The class is found before the name is read, which may take the next bytes into the room
        // of the class name's; the name of a class that is not there is kept for the message.
        const std::string_view storedClass = in_.ShortString();
        const TStreamClass* cls = prefix.inherited ? nullptr : StreamClass(storedClass);
        const bool creatable = cls != nullptr && cls->create != nullptr;
        const std::string missingClass(prefix.inherited || creatable ? std::string_view()
                                                                     : storedClass);
        std::string scratch;
        const std::string_view name = Cp932ToUtf8(in_.ShortString(), scratch);
        TComponent* component = nullptr;
        if (prefix.inherited) {
            component = root_.FindOwnedComponent(name);
            if (component == nullptr) {
                throw EReadError::AncestorNotFound(name);
            }
        } else {
            if (!creatable) {
                throw EClassNotFound(Cp932ToUtf8(missingClass));
            }
            component = cls->create(&root_);
        }
        try {
            component->SetLoading(true);
            // An inherited component keeps its place: moving it under one of its own
            // descendants would close a loop in the tree.
            if (!prefix.inherited) {
                component->AttachStreamParent(parent);
                component->SetName(name);
            }
            if (typeid(*component) == typeid(TDataItem)) {
                ReadStoredItemProperties(static_cast<TDataItem&>(*component));
            }
            ReadProperties(*component, {component, {}});
            ReadChildren(component, depth + 1);
            if (prefix.childPosition) {
                parent->PlaceStreamChild(component, *prefix.childPosition);
            }
        } catch (...) {
            if (!prefix.inherited) {
                delete component;
            }
            throw;
        }
    }

    void ReadProperty(TPersistent& object, const PropertyOwner& owner, std::string_view path) {
        try {
            ReadPropertyPath(object, path);
        } catch (const EStoreError& error) {
            throw EReadError::InProperty(owner.Name(), path, error);
        }
    }

    void LeaveLoading() {
        root_.SetLoading(false);
        for (int i = 0; i < root_.ComponentCount(); ++i) {
            root_.Components(i)->SetLoading(false);
        }
    }

    ValueReader& in_;
    TDataModule& root_;
    std::string lastClassName_;
    const TStreamClass* lastClass_ = nullptr;
    std::string decoded_; // room for decoding stored text values
};

PropertyLookup::PropertyLookup(ComponentReader& reader, const PropertyOwner& owner)
    : reader_(reader), pass_(Pass::Published), lastPart_(true), owner_(&owner) {
    ReadNextName();
}

ValueReader& PropertyLookup::In() {
    return reader_.In();
}

KeptTextBytes& PropertyLookup::Kept() {
    return reader_.KeptTexts();
}

void PropertyLookup::ReadNextName() {
    if (In().Peek() == static_cast<std::uint8_t>(ValueTag::Null)) {
        matched_ = true; // nothing left to read
        return;
    }
    const std::string_view stored = In().ShortString();
    CopyShort(stored.data(), stored.size(), pendingName_.data());
    name_ = {pendingName_.data(), stored.size()};
}

void PropertyLookup::CollectionProperty(std::string_view name, const TCollection&,
                                        FunctionRef<TCollection&()> writable) {
    if (!Match(name, Pass::Published)) {
        return;
    }
    if (!lastPart_) {
        reader_.ReadPropertyPath(writable(), rest_);
        return;
    }
    Take([&] {
        In().ExpectTag(ValueTag::Collection);
        // An empty collection in the stream leaves the object's one as it is, so one the object
        // creates on the first change is not created for it.
        if (In().Peek() == static_cast<std::uint8_t>(ValueTag::Null)) {
            In().Byte();
            return;
        }
        reader_.ReadCollection(writable());
    });
}

bool PropertyLookup::MatchObject(std::string_view name, TPersistent& object) {
    if (owner_ != nullptr) {
        if (!matched_ && !stopped_ && pass_ == Pass::Published && name_.size() > name.size() &&
            name_[name.size()] == '.' && SameTextAscii(name_.substr(0, name.size()), name)) {
            Take([&] { reader_.ReadPropertyPath(object, name_.substr(name.size() + 1)); });
        } else if (Match(name, Pass::Published)) {
            stopped_ = true;
        }
        return false;
    }
    if (!Match(name, Pass::Published)) {
        return false;
    }
    if (!lastPart_) {
        reader_.ReadPropertyPath(object, rest_);
    }
    return lastPart_;
}

bool PropertyLookup::ReadBoolean() {
    switch (In().Tag()) {
    case ValueTag::False:
        return false;
    case ValueTag::True:
        return true;
    case ValueTag::Ident: {
        const std::string_view ident = In().ShortString();
        if (SameTextAscii(ident, "False")) {
            return false;
        }
        if (SameTextAscii(ident, "True")) {
            return true;
        }
        break;
    }
    default:
        break;
    }
    throw EReadError::InvalidPropertyValue();
}

} // namespace

void ReadComponentStream(ValueReader& in, TDataModule& root) {
    ComponentReader(in, root).ReadRoot();
}

} // namespace velmo
