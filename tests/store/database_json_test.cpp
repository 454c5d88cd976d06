// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/data_item.h"
#include "store/data_module.h"
#include "store/database_json.h"
#include "store/vessel.h"

#include <gtest/gtest.h>
#include <sstream>

namespace velmo::test {
namespace {

// Builds a small container in memory, writes it to a string as JSON and searches for fragments, so
// unrelated fields can change without failing the test.
TEST(DatabaseJsonTest, EscapesTextAndShowsBytesAsHex) {
    TDataModule container(nullptr);
    auto* vessel = new TVessel(&container);
    vessel->SetName("SourceVessel");
    auto* item = new TDataItem(&container);
    vessel->AddItem(item);
    item->SetCaption("say \"hi\"\\\r\n\t\x01 曲 \xFF");
    const std::vector<std::uint8_t> bytes{0x00, 0xAB};
    item->BinaryNames().AddNamedValue("Data", &bytes);
    // Shares the container but is never added to the vessel, so its caption must not reach the
    // output.
    auto* detached = new TDataItem(&container);
    detached->SetCaption("never shown");

    std::ostringstream out;
    WriteDatabaseJson(container, out);
    const std::string json = out.str();
    EXPECT_NE(json.find(R"("caption": "say \"hi\"\\\r\n\t\u0001 曲 \ufffd")"), std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("hex": "00ab")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("publishedId": 1)"), std::string::npos) << json;
    EXPECT_EQ(json.find("never shown"), std::string::npos);
}

} // namespace
} // namespace velmo::test
