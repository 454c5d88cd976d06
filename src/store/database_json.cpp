// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "database_json.h"

#include "check_strings.h"
#include "data_item.h"
#include "data_module.h"
#include "vessel.h"

#include <cstdio>
#include <string_view>
#include <unicode/utf8.h>

namespace velmo {

namespace {

// A JSON string; bytes that are no UTF-8 (text kept as it was stored) become U+FFFD.
void WriteString(std::ostream& out, std::string_view text) {
    out << '"';
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    // U8_NEXT moves i past at least one byte even when the sequence is ill-formed, so the loop
    // always ends; start keeps where the character began.
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            out << "\\ufffd";
        } else if (c == '"' || c == '\\') {
            out << '\\' << static_cast<char>(c);
        } else if (c == '\n') {
            out << "\\n";
        } else if (c == '\r') {
            out << "\\r";
        } else if (c == '\t') {
            out << "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out << escaped;
        } else {
            // A character that needs no escape is copied as the UTF-8 bytes it was read from,
            // start up to i, without encoding c again.
            out.write(text.data() + start, i - start);
        }
    }
    out << '"';
}

// Writes indented JSON straight to the stream, holding back nothing. Commas and line breaks come
// before an element, decided by first_, so no caller has to know which element is the last. The
// caller pairs each opening bracket with its closing one; nothing here checks that they match.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void Field(std::string_view key, std::string_view value) {
        Key(key);
        BeginValue();
        WriteString(out_, value);
    }
    void Field(std::string_view key, std::int64_t value) {
        Key(key);
        BeginValue();
        out_ << value;
    }
    // A string literal passed as the value would choose this overload, since a pointer converts to
    // bool before it converts to string_view. A plain int fits this and the integer overload
    // equally well and does not compile, hence the std::int64_t{} at the calls.
    void Field(std::string_view key, bool value) {
        Key(key);
        BeginValue();
        out_ << (value ? "true" : "false");
    }
    void Open(std::string_view key, char bracket) {
        Key(key);
        OpenValue(bracket);
    }
    void OpenValue(char bracket) {
        BeginValue();
        out_ << bracket;
        ++depth_;
        first_ = true;
    }
    void Element(std::string_view value) {
        BeginValue();
        WriteString(out_, value);
    }
    void Close(char bracket) {
        --depth_;
        // first_ is still true when nothing was written since the opening bracket, so an empty
        // array stays on one line as [].
        if (!first_) {
            Indent();
        }
        out_ << bracket;
        // The closed object or array is itself an element of the one around it, so whatever
        // follows there needs a comma.
        first_ = false;
    }

private:
    void Key(std::string_view key) {
        Separate();
        WriteString(out_, key);
        out_ << ": ";
        pendingValue_ = true;
    }
    // A value right after its key goes on the key's line.
    void BeginValue() {
        if (pendingValue_) {
            pendingValue_ = false;
            return;
        }
        Separate();
    }
    void Separate() {
        // The outermost value has neither a comma nor a line break before it.
        if (depth_ > 0) {
            if (!first_) {
                out_ << ',';
            }
            Indent();
        }
        first_ = false;
    }
    void Indent() {
        out_ << '\n';
        for (int i = 0; i < depth_; ++i) {
            out_ << "  ";
        }
    }

    std::ostream& out_;
    int depth_ = 0;
    bool first_ = true;
    bool pendingValue_ = false;
};

// The position is packed in one number, left in the low 16 bits and top in the high 16. DesignInfo
// 0x00780040 gives left 64 and top 120. Both come out as 0 to 65535, so a half of 0xFFFF is
// written as 65535, not -1.
std::int32_t Left(const TComponent& component) {
    return component.DesignInfo() & 0xFFFF;
}
std::int32_t Top(const TComponent& component) {
    return (component.DesignInfo() >> 16) & 0xFFFF;
}

// Writes item and, by recursion, everything below it, parents before children. An item that is no
// TDataItem still gets every field: id 0, an empty template and empty texts and binaries.
void WriteItem(JsonWriter& json, const TCheckStringItem& item) {
    const auto* data = dynamic_cast<const TDataItem*>(&item);
    json.OpenValue('{');
    json.Field("class", item.ClassName());
    json.Field("name", item.Name());
    json.Field("tag", std::int64_t{item.Tag()});
    json.Field("caption", item.Caption());
    json.Field("checked", item.Checked());
    json.Field("id", std::int64_t{data ? data->ID() : 0u});
    json.Field("template", data ? std::string_view(data->Template()) : std::string_view());
    json.Field("left", std::int64_t{Left(item)});
    json.Field("top", std::int64_t{Top(item)});
    json.Open("texts", '[');
    // data is tested before the count is read, so a plain item skips the loop and leaves an empty
    // array.
    for (int i = 0; data != nullptr && i < data->TextNames().EntryCount(); ++i) {
        json.OpenValue('{');
        json.Field("name", data->TextNames().NameAt(i));
        json.Open("lines", '[');
        for (const std::string_view line : data->TextNames().ValueAt(i).Lines()) {
            json.Element(line);
        }
        json.Close(']');
        json.Close('}');
    }
    json.Close(']');
    json.Open("binaries", '[');
    for (int i = 0; data != nullptr && i < data->BinaryNames().EntryCount(); ++i) {
        std::string hex;
        char digits[3];
        // Two lower-case digits a byte, with leading zeros, so the bytes 0A FF become 0aff and the
        // text can be split back into bytes.
        for (std::uint8_t b : data->BinaryNames().ValueAt(i)) {
            std::snprintf(digits, sizeof digits, "%02x", b);
            hex += digits;
        }
        json.OpenValue('{');
        json.Field("name", data->BinaryNames().NameAt(i));
        json.Field("hex", hex);
        json.Close('}');
    }
    json.Close(']');
    json.Open("children", '[');
    for (int i = 0; i < item.Count(); ++i) {
        WriteItem(json, *item.Children(i));
    }
    json.Close(']');
    json.Close('}');
}

// The two casts are independent: a component that is no TVessel gets publishedId 0, and one
// without check strings gets an empty items array.
void WriteVessel(JsonWriter& json, const TComponent& component) {
    const auto* vessel = dynamic_cast<const TVessel*>(&component);
    const auto* strings = dynamic_cast<const TCheckStrings*>(&component);
    json.OpenValue('{');
    json.Field("class", component.ClassName());
    json.Field("name", component.Name());
    json.Field("tag", std::int64_t{component.Tag()});
    json.Field("left", std::int64_t{Left(component)});
    json.Field("top", std::int64_t{Top(component)});
    json.Field("publishedId", std::int64_t{vessel ? vessel->PublishedID() : 0});
    json.Open("items", '[');
    // What Items() returns is not written itself; its children become the top-level items.
    for (int i = 0; strings != nullptr && i < strings->Items().Count(); ++i) {
        WriteItem(json, *strings->Items().Children(i));
    }
    json.Close(']');
    json.Close('}');
}

} // namespace

void WriteDatabaseJson(const TDataModule& container, std::ostream& out) {
    JsonWriter json(out);
    json.OpenValue('{');
    json.Field("class", container.ClassName());
    json.Field("name", container.Name());
    json.Field("tag", std::int64_t{container.Tag()});
    json.Field("left", std::int64_t{Left(container)});
    json.Field("top", std::int64_t{Top(container)});
    json.Field("height", std::int64_t{container.Height()});
    json.Field("width", std::int64_t{container.Width()});
    json.Field("horizontalOffset", std::int64_t{container.HorizontalOffset()});
    json.Field("verticalOffset", std::int64_t{container.VerticalOffset()});
    json.Open("vessels", '[');
    // The components the file holds at the top level, as the writer finds them.
    container.ListStreamChildren([&](const TComponent& child) { WriteVessel(json, child); },
                                 &container);
    json.Close(']');
    json.Close('}');
    out << '\n';
}

} // namespace velmo
