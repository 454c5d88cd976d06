// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store_errors.h"

#include <string>

namespace velmo {

namespace {

// Builds the message texts of the store's exceptions. The static functions only return an error by
// value, so nothing is raised until the caller throws the result. Texts with variable parts go
// through Concat, which joins the pieces in order into a new string; the exception keeps its own
// copy, so the views passed in need to last only for the call.
std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

} // namespace

EListError EListError::IndexOutOfRange(std::int64_t index) {
    // The temporary from std::to_string lives until the whole expression ends, so its view stays
    // valid inside Concat. An index of -1 ends the text with "(-1)".
    return EListError(Concat({"ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (", std::to_string(index), ")"}));
}

EListError EListError::InvalidIndex() {
    return EListError("Indexが不正です");
}

EInvalidCast::EInvalidCast() : EStoreError("ｸﾗｽの型変換が正しくありません") {}

EAssignError::EAssignError(std::string_view source, std::string_view target)
    : EStoreError(Concat({source, " を ", target, " に代入できません"})) {}

EComponentError EComponentError::InvalidName(std::string_view name) {
    // Both quote marks on each side are literal: the name "1a" appears as ''1a''.
    return EComponentError(Concat({"ｺﾝﾎﾟｰﾈﾝﾄ名に ''", name, "'' は使えません"}));
}

EComponentError EComponentError::DuplicateName(std::string_view name) {
    return EComponentError(Concat({"ｺﾝﾎﾟｰﾈﾝﾄ名 ", name, " はすでに使われています"}));
}

EFilerError EFilerError::DuplicateClass(std::string_view name) {
    return EFilerError(Concat({"ｸﾗｽ名 ", name, " はすでに使われています"}));
}

EClassNotFound::EClassNotFound(std::string_view name)
    : EStoreError(Concat({"ｸﾗｽ ", name, " が見つかりません"})) {}

EReadError EReadError::EndOfStream() {
    return EReadError("ｽﾄﾘｰﾑからの読み込みｴﾗｰ");
}
EReadError EReadError::InvalidStreamFormat() {
    return EReadError("不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ");
}
EReadError EReadError::UnknownProperty() {
    return EReadError("ﾌﾟﾛﾊﾟﾃｨが存在しません");
}
EReadError EReadError::InvalidPropertyPath() {
    return EReadError("不正なﾌﾟﾛﾊﾟﾃｨのﾊﾟｽです");
}
EReadError EReadError::ReadOnlyProperty() {
    return EReadError("ﾌﾟﾛﾊﾟﾃｨは書き込み禁止です");
}
EReadError EReadError::InvalidPropertyValue() {
    return EReadError("不正なﾌﾟﾛﾊﾟﾃｨの値です");
}

EReadError EReadError::AncestorNotFound(std::string_view name) {
    return EReadError(Concat({"'", name, "' の継承元が存在しません"}));
}

EReadError EReadError::TooDeep() {
    return EReadError("ｺﾝﾎﾟｰﾈﾝﾄの入れ子が深すぎます");
}

EReadError EReadError::InProperty(std::string_view owner, std::string_view property,
                                  std::string_view message) {
    // Only the message text of the cause is taken over, not its type: owner "A", property "B"
    // gives "A.B", the fixed words, then message.
    return EReadError(Concat({owner, ".", property, " の読み込み中のｴﾗｰ: ", message}));
}

// Same text as EReadError::InvalidStreamFormat but a sibling type, so a handler for EReadError
// does not catch it.
EInvalidStreamFormat::EInvalidStreamFormat() : EStoreError("不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ") {}

// The error number stays out of the text; callers get it from SystemError().
EFCreateError::EFCreateError(std::string_view path, int systemError)
    : EFileError(Concat({"ﾌｧｲﾙ ", path, " を作成できません"}), systemError) {}

EFOpenError::EFOpenError(std::string_view path, int systemError)
    : EFileError(Concat({"ﾌｧｲﾙ ", path, " は開けません"}), systemError) {}

EWriteError::EWriteError(int systemError) : EFileError("ｽﾄﾘｰﾑへの書き込みｴﾗｰ", systemError) {}

} // namespace velmo
