// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store_errors.h"

#include <string>

namespace velmo {

namespace {

// Joins the parts in order into a string of its own. The views need to last only for the call, so
// callers may pass the temporary of std::to_string.
std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

// The signature or the resource header is not a database's.
constexpr const char* kNotADatabase = "not a Velmo database (invalid stream format)";

} // namespace

// Every error here carries its message twice, first in Japanese, then in English. Index -1 gives
// "list index out of bounds (-1)" as the English one. The two are built separately, so a change to
// one needs the same change in the other.
EListError EListError::IndexOutOfRange(std::int64_t index) {
    return EListError(Concat({"ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (", std::to_string(index), ")"}),
                      Concat({"list index out of bounds (", std::to_string(index), ")"}));
}

EListError EListError::InvalidIndex() {
    return EListError("Indexが不正です", "invalid index");
}

EInvalidCast::EInvalidCast()
    : EStoreError("ｸﾗｽの型変換が正しくありません", "invalid class typecast") {}

// Both texts name the source before the target; swapping the arguments would still compile, as
// both are string views.
EAssignError::EAssignError(std::string_view source, std::string_view target)
    : EStoreError(Concat({source, " を ", target, " に代入できません"}),
                  Concat({"cannot assign ", source, " to ", target})) {}

EComponentError EComponentError::InvalidName(std::string_view name) {
    // The Japanese text puts two single quotes on each side of the name, the English text one.
    return EComponentError(Concat({"ｺﾝﾎﾟｰﾈﾝﾄ名に ''", name, "'' は使えません"}),
                           Concat({"component name '", name, "' is not valid"}));
}

EComponentError EComponentError::DuplicateName(std::string_view name) {
    return EComponentError(Concat({"ｺﾝﾎﾟｰﾈﾝﾄ名 ", name, " はすでに使われています"}),
                           Concat({"a component named ", name, " already exists"}));
}

EFilerError EFilerError::DuplicateClass(std::string_view name) {
    return EFilerError(Concat({"ｸﾗｽ名 ", name, " はすでに使われています"}),
                       Concat({"a class named ", name, " already exists"}));
}

EClassNotFound::EClassNotFound(std::string_view name)
    : EStoreError(Concat({"ｸﾗｽ ", name, " が見つかりません"}),
                  Concat({"class ", name, " not found"})) {}

EReadError EReadError::EndOfStream() {
    return EReadError("ｽﾄﾘｰﾑからの読み込みｴﾗｰ", "the file ends too early");
}
// Both texts are the same as those of EInvalidStreamFormat, so only the type tells the two errors
// apart.
EReadError EReadError::InvalidStreamFormat() {
    return EReadError("不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ", kNotADatabase);
}
EReadError EReadError::UnknownProperty() {
    // The English text is a phrase, not a sentence, as are those of the next three errors: it
    // reads on after the prefix that InProperty puts before it.
    return EReadError("ﾌﾟﾛﾊﾟﾃｨが存在しません", "a property that does not exist");
}
EReadError EReadError::InvalidPropertyPath() {
    return EReadError("不正なﾌﾟﾛﾊﾟﾃｨのﾊﾟｽです", "an invalid property path");
}
EReadError EReadError::ReadOnlyProperty() {
    return EReadError("ﾌﾟﾛﾊﾟﾃｨは書き込み禁止です", "a read-only property");
}
EReadError EReadError::InvalidPropertyValue() {
    return EReadError("不正なﾌﾟﾛﾊﾟﾃｨの値です", "an invalid property value");
}

EReadError EReadError::AncestorNotFound(std::string_view name) {
    return EReadError(Concat({"'", name, "' の継承元が存在しません"}),
                      Concat({"the ancestor of '", name, "' does not exist"}));
}

EReadError EReadError::TooDeep() {
    return EReadError("ｺﾝﾎﾟｰﾈﾝﾄの入れ子が深すぎます", "components nested too deeply");
}

// Wraps an error met while reading a property, taking what() into the Japanese text and English()
// into the English one, so that neither mixes languages. Owner "List", property "Count" and
// InvalidPropertyValue give "error reading List.Count: an invalid property value". The result is
// an EReadError whatever type error had, and it copies the texts, so error need not outlive the
// call. Wrapping a wrapped error puts a further prefix in front.
EReadError EReadError::InProperty(std::string_view owner, std::string_view property,
                                  const EStoreError& error) {
    return EReadError(Concat({owner, ".", property, " の読み込み中のｴﾗｰ: ", error.what()}),
                      Concat({"error reading ", owner, ".", property, ": ", error.English()}));
}

EInvalidStreamFormat::EInvalidStreamFormat() : EStoreError("不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ", kNotADatabase) {}

// The texts name only the path; the system's error number goes to EFileError separately, as it
// does for the two errors below.
EFCreateError::EFCreateError(std::string_view path, int systemError)
    : EFileError(Concat({"ﾌｧｲﾙ ", path, " を作成できません"}), Concat({"cannot create ", path}),
                 systemError) {}

EFOpenError::EFOpenError(std::string_view path, int systemError)
    : EFileError(Concat({"ﾌｧｲﾙ ", path, " は開けません"}), Concat({"cannot open ", path}),
                 systemError) {}

// Unlike the two errors above, it takes no path, so the message cannot say which file failed.
EWriteError::EWriteError(int systemError)
    : EFileError("ｽﾄﾘｰﾑへの書き込みｴﾗｰ", "error writing the file", systemError) {}

} // namespace velmo
