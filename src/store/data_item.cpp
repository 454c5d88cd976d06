// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_item.h"

#include "cp932.h"
#include "property_filer.h"
#include "string_list.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace velmo {

namespace {

// The template names data items share, by number from 1: a library's records follow "Midi" and
// its albums "Album", and a number in each item takes the room of a word. Only short ASCII names
// are shared (no other bytes are kept for them), and only so many, so that any file reads in
// bounded room; an item keeps any other name aside. Names are added on the store's thread and
// never move, so the threads that read items meanwhile may look them up.
class SharedTemplateNames {
public:
    static constexpr std::size_t kMostNames = 64;
    static constexpr std::size_t kLongestName = 32;

    // The name's number, 0 when it is not shared.
    std::uint16_t NumberOf(std::string_view name) {
        if (name.size() > kLongestName || !IsAsciiText(name)) {
            return 0;
        }
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == name) {
                return static_cast<std::uint16_t>(i + 1);
            }
        }
        if (names_.size() == kMostNames) {
            return 0;
        }
        names_.emplace_back(name);
        return static_cast<std::uint16_t>(names_.size());
    }
    std::string_view Name(std::uint16_t number) const { return names_[number - 1u]; }

private:
    std::deque<std::string> names_;
};

SharedTemplateNames& TemplateNames() {
    // Never destroyed: items may still be freed while the program ends.
    static auto* names = new SharedTemplateNames();
    return *names;
}

} // namespace

// Binary values take memory in an item just once a non-const accessor asks for them. Until then,
// const readers of different items share one empty instance. Listing the properties keeps to the
// same split, so it creates nothing by itself.
TDataItem::TDataItem(TComponent* owner) : TCheckStringItem(owner) {}

TDataItem::~TDataItem() = default;

std::string_view TDataItem::Template() const {
    switch (template_) {
    case 0:
        return {};
    case kTemplateAside:
        return ExtraOrNone().templateName.View();
    default:
        return TemplateNames().Name(template_);
    }
}

void TDataItem::SetTemplate(std::string_view templateName) {
    if (templateName.empty()) {
        if (template_ == kTemplateAside) {
            Extra().templateName.clear();
        }
        template_ = 0;
        return;
    }
    if (const std::uint16_t shared = TemplateNames().NumberOf(templateName); shared != 0) {
        if (template_ == kTemplateAside) {
            Extra().templateName.clear();
        }
        template_ = shared;
        return;
    }
    Extra().templateName = templateName;
    template_ = kTemplateAside;
}

TDataItemAside& TDataItem::Extra() {
    if (AsideValues* values = Aside()) {
        return static_cast<TDataItemAside&>(*values);
    }
    return static_cast<TDataItemAside&>(SetAside(std::make_unique<TDataItemAside>()));
}

const TDataItemAside& TDataItem::ExtraOrNone() const {
    static const TDataItemAside none{};
    const AsideValues* values = Aside();
    return values != nullptr ? static_cast<const TDataItemAside&>(*values) : none;
}

void TDataItem::AddText(std::string_view name, std::string_view text) {
    TStringList lines;
    lines.SetText(text);
    TextNames().AddNamedValue(name, &lines);
}

void TDataItem::ListPublishedProperties(TPropertyFiler& filer) {
    TCheckStringItem::ListPublishedProperties(filer);
    // The number is unsigned; the file holds its 32 bits as a signed integer.
    filer.IntegerProperty(
        "ID", static_cast<std::int32_t>(id_),
        [this](std::int32_t id) { id_ = static_cast<std::uint32_t>(id); }, true);
    filer.StringProperty(
        "Template", Template(),
        [this](std::string_view name) {
            SetTemplate(name);
            return Template();
        },
        template_ != 0);
    filer.CollectionProperty("TextList", textList_, [this]() -> TCollection& { return textList_; });
    filer.CollectionProperty("BinaryList", std::as_const(*this).BinaryList(),
                             [this]() -> TCollection& { return BinaryList(); });
}

} // namespace velmo
