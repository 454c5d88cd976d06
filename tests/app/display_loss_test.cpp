// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_loss.h"

#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The loss is recognised by what Qt's platform plugins print before they end the process: the
// texts are read from the very Qt libraries the program runs with.

namespace velmo {
namespace {

struct PluginLibraryCase {
    const char* library;
    // Words each of the library's loss messages holds.
    const char* words;

    friend void PrintTo(const PluginLibraryCase& libraryCase, std::ostream* out) {
        *out << libraryCase.library;
    }
};

class LossMessageTest : public ::testing::TestWithParam<PluginLibraryCase> {};

// The texts in the library's read-only data that hold the words, with their printf fields filled
// as the plugin fills them.
QStringList PrintedTexts(const QByteArray& library, const QByteArray& words) {
    QStringList texts;
    for (const QByteArray& text : library.split('\0')) {
        if (text.contains(words)) {
            QString printed = QString::fromLatin1(text);
            printed.replace(QRegularExpression(QStringLiteral("%d")), QStringLiteral("32"));
            printed.replace(QRegularExpression(QStringLiteral("%s")),
                            QStringLiteral("Broken pipe"));
            texts.append(printed);
        }
    }
    return texts;
}

TEST_P(LossMessageTest, EveryLossMessageOfThePluginIsRecognised) {
    QFile file(QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/" + GetParam().library);
    if (!file.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << GetParam().library << " is not installed";
    }
    const QStringList texts = PrintedTexts(file.readAll(), GetParam().words);
    ASSERT_FALSE(texts.isEmpty()) << "the library says nothing of its connection breaking";
    for (const QString& text : texts) {
        EXPECT_TRUE(DisplayLoss::IsLossMessage(text)) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plugins, LossMessageTest,
    ::testing::Values(PluginLibraryCase{"libQt6XcbQpa.so.6", "connection broke"},
                      PluginLibraryCase{"libQt6WaylandClient.so.6", "Wayland connection"}),
    [](const auto& testInfo) {
        return QString::fromLatin1(testInfo.param.library).section(u'.', 0, 0).toStdString();
    });

TEST(LossMessage, OtherMessagesAreNot) {
    for (const char* text : {"QXcbConnection: XCB error: 3 (BadWindow)",
                             "Wayland does not support QWindow::requestActivate()", ""}) {
        EXPECT_FALSE(DisplayLoss::IsLossMessage(QString::fromLatin1(text))) << text;
    }
}

} // namespace
} // namespace velmo
