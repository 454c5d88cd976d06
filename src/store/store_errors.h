// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace velmo {

// Every error the item store and the database file raise; callers catch them together. what()
// is the Japanese text the window shows; English() says the same for velmo-tool, which gives
// both.
class EStoreError : public std::runtime_error {
public:
    EStoreError(const std::string& message, std::string english)
        : std::runtime_error(message), english_(std::move(english)) {}

    const std::string& English() const { return english_; }

private:
    std::string english_;
};

// A list position out of range.
class EListError : public EStoreError {
public:
    using EStoreError::EStoreError;
    static EListError
    IndexOutOfRange(std::int64_t index); // "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (%d)"
    static EListError InvalidIndex(); // "Indexが不正です"
};

// An object of the wrong class handed where another is required.
class EInvalidCast : public EStoreError {
public:
    EInvalidCast();
};

// Assigning something that cannot be assigned (none to a string list).
class EAssignError : public EStoreError {
public:
    EAssignError(std::string_view source, std::string_view target);
};

// A component name that is no identifier or is taken among the owner's components.
class EComponentError : public EStoreError {
public:
    using EStoreError::EStoreError;
    static EComponentError InvalidName(std::string_view name); // "ｺﾝﾎﾟｰﾈﾝﾄ名に ''%s'' は使えません"
    static EComponentError
    DuplicateName(std::string_view name); // "ｺﾝﾎﾟｰﾈﾝﾄ名 %s はすでに使われています"
};

// The class registry refuses a second class under a name already registered.
class EFilerError : public EStoreError {
public:
    using EStoreError::EStoreError;
    static EFilerError DuplicateClass(std::string_view name); // "ｸﾗｽ名 %s はすでに使われています"
};

// A stored class name that no registered class has.
class EClassNotFound : public EStoreError {
public:
    explicit EClassNotFound(std::string_view name); // "ｸﾗｽ %s が見つかりません"
};

// A damaged component stream: short, wrong tags, unknown or read-only properties.
class EReadError : public EStoreError {
public:
    using EStoreError::EStoreError;
    static EReadError EndOfStream();         // "ｽﾄﾘｰﾑからの読み込みｴﾗｰ"
    static EReadError InvalidStreamFormat(); // "不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ" (signature)
    static EReadError UnknownProperty();      // "ﾌﾟﾛﾊﾟﾃｨが存在しません"
    static EReadError InvalidPropertyPath();  // "不正なﾌﾟﾛﾊﾟﾃｨのﾊﾟｽです"
    static EReadError ReadOnlyProperty();     // "ﾌﾟﾛﾊﾟﾃｨは書き込み禁止です"
    static EReadError InvalidPropertyValue(); // "不正なﾌﾟﾛﾊﾟﾃｨの値です"
    static EReadError AncestorNotFound(std::string_view name); // "'%s' の継承元が存在しません"
    static EReadError TooDeep(); // records nested deeper than any database holds
    // "%s.%s の読み込み中のｴﾗｰ: %s"
    static EReadError InProperty(std::string_view owner, std::string_view property,
                                 const EStoreError& error);
};

// The resource header in front of the component stream is not the expected one.
class EInvalidStreamFormat : public EStoreError {
public:
    EInvalidStreamFormat(); // "不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ"
};

// A file that cannot be created, opened or written. The system's error number (errno) is kept
// for callers that name the reason; 0 when the system reported none (not a regular file).
class EFileError : public EStoreError {
public:
    EFileError(const std::string& message, std::string english, int systemError)
        : EStoreError(message, std::move(english)), systemError_(systemError) {}
    int SystemError() const { return systemError_; }

private:
    int systemError_;
};

class EFCreateError : public EFileError {
public:
    explicit EFCreateError(std::string_view path,
                           int systemError = 0); // "ﾌｧｲﾙ %s を作成できません"
};

class EFOpenError : public EFileError {
public:
    explicit EFOpenError(std::string_view path, int systemError = 0); // "ﾌｧｲﾙ %s は開けません"
};

class EWriteError : public EFileError {
public:
    explicit EWriteError(int systemError = 0); // "ｽﾄﾘｰﾑへの書き込みｴﾗｰ"
};

} // namespace velmo
