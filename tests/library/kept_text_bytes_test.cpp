// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/albums.h"
#include "library/midi_records.h"
#include "library_fixture.h"
#include "store/cp932.h"

#include <algorithm>

// CP932 names some characters twice (the NEC and IBM rows); only one of the codes is written for
// the character. A library read and saved without a change keeps the codes it was read with.

namespace velmo::testing {
namespace {

struct SharedCode {
    std::uint16_t read;    // the code in the file
    std::uint16_t written; // the code a new text of that character gets
};

// Every kind: NEC-selected IBM rows, IBM rows, NEC row 13 against JIS row 2 and the IBM rows.
constexpr SharedCode kSharedCodes[] = {
    {0xED40, 0xFA5C}, {0xEE61, 0xFB7D}, {0xED65, 0xFA82}, {0xEEEF, 0xFA40}, {0x879B, 0x81BF},
    {0x8790, 0x81E0}, {0xFA4A, 0x8754}, {0xFA54, 0x81CA}, {0xFA58, 0x878A},
};

std::string Bytes(std::uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// "<" and ">" around a code tell it from any other bytes of the file.
std::string Marked(const std::string& bytes) {
    return "<" + bytes + ">";
}

std::vector<std::uint8_t> Unsigned(const std::string& bytes) {
    return {bytes.begin(), bytes.end()};
}

void ReplaceAll(std::vector<std::uint8_t>& file, const std::string& from, const std::string& to) {
    const std::vector<std::uint8_t> pattern = Unsigned(from);
    const std::vector<std::uint8_t> replacement = Unsigned(to);
    for (auto at = file.begin();
         (at = std::search(at, file.end(), pattern.begin(), pattern.end())) != file.end();) {
        at = std::copy(replacement.begin(), replacement.end(), at);
    }
}

bool Holds(const std::vector<std::uint8_t>& file, const std::string& bytes) {
    const std::vector<std::uint8_t> pattern = Unsigned(bytes);
    return std::search(file.begin(), file.end(), pattern.begin(), pattern.end()) != file.end();
}

class KeptTextBytesTest : public LibraryTest {
protected:
    // A file as an older writer left it: every text of every kind, record titles, artists and
    // album titles, with the codes as read.
    std::vector<std::uint8_t> FileWithReadCodes() {
        for (const SharedCode& code : kSharedCodes) {
            const std::string text = Marked(Cp932ToUtf8(Bytes(code.read)));
            AddRecord("題" + text, "歌手" + text);
            AddAlbumNamed("アルバム" + text);
        }
        std::vector<std::uint8_t> file = WriteDatabaseStream(*container_);
        for (const SharedCode& code : kSharedCodes) {
            ReplaceAll(file, Marked(Bytes(code.written)), Marked(Bytes(code.read)));
        }
        return file;
    }
    // The file read into a new container of the library, as a start reads it.
    void Read(const std::vector<std::uint8_t>& file) {
        library_.SetContainer(nullptr);
        container_.reset();
        container_ = std::make_unique<TDataModule>(nullptr);
        library_.SetContainer(container_.get());
        ReadDatabaseStream(file, *container_);
    }
};

TEST_F(KeptTextBytesTest, ALibraryReadAndWrittenWithoutAChangeKeepsEveryCode) {
    const std::vector<std::uint8_t> file = FileWithReadCodes();
    for (const SharedCode& code : kSharedCodes) {
        ASSERT_TRUE(Holds(file, Marked(Bytes(code.read)))) << std::hex << code.read;
    }
    Read(file);
    EXPECT_EQ(WriteDatabaseStream(*container_), file);
}

TEST_F(KeptTextBytesTest, AChangedTextIsEncodedAsANewOneBesideTheUnchanged) {
    Read(FileWithReadCodes());
    // Each record shows the character of its code, whichever code it was.
    for (std::size_t i = 0; i < std::size(kSharedCodes); ++i) {
        const auto id = static_cast<std::int32_t>(i + 1);
        TMidiProp record;
        ReadMidiData(library_, id, record);
        const std::string character = Cp932ToUtf8(Bytes(kSharedCodes[i].written));
        EXPECT_EQ(record.Title, "題" + Marked(character));
        // The first record's title changes, to the same character and one more.
        if (id == 1) {
            record.Title = "題" + Marked(character) + "!";
            WriteMidiData(library_, id, record);
        }
    }
    RenameAlbum(library_, 2, "アルバム" + Marked(Cp932ToUtf8(Bytes(kSharedCodes[1].read))) + "!");

    const std::vector<std::uint8_t> written = WriteDatabaseStream(*container_);
    EXPECT_TRUE(Holds(written, Marked(Bytes(kSharedCodes[0].written)) + "!"));
    EXPECT_TRUE(Holds(written, Marked(Bytes(kSharedCodes[1].written)) + "!"));
    // The first record's artist and the first album are unchanged.
    EXPECT_TRUE(Holds(written, *Utf8ToCp932("歌手") + Marked(Bytes(kSharedCodes[0].read))));
    EXPECT_TRUE(Holds(written, *Utf8ToCp932("アルバム") + Marked(Bytes(kSharedCodes[0].read))));
    for (const SharedCode& code : std::span(kSharedCodes).subspan(2)) {
        EXPECT_TRUE(Holds(written, *Utf8ToCp932("題") + Marked(Bytes(code.read))))
            << std::hex << code.read;
    }
}

} // namespace
} // namespace velmo::testing
