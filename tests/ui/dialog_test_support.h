// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace velmo {

// Shows a dialog without a nested event loop and makes it the active window, so that the test
// can type into it and read the result afterwards.
inline void ShowActive(QWidget& dialog) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// Makes an open box or dialog the active window, as a window manager would on its own: without
// one, the keys of a test would reach no field or button of it.
inline void ActivateModal(QWidget* modal) {
    QApplication::setActiveWindow(modal);
    EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
}

// Where a control stands in its dialog, whatever group holds it.
inline QRect PlaceIn(const QWidget& dialog, const QWidget* control) {
    return QRect(control->mapTo(&dialog, QPoint()), control->size());
}

// The picture as a 16 x 16 image at the given pixel ratio, for comparing what buttons show.
inline QImage Rendered(const QIcon& icon, qreal ratio = 1.0) {
    return icon.pixmap(QSize(16, 16), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Types text key by key, also characters that have no key of their own.
inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
}

// The widgets that take the focus, one Tab press after another, starting from the focused one.
inline std::vector<QWidget*> FocusChain(int presses) {
    std::vector<QWidget*> chain{QApplication::focusWidget()};
    for (int press = 0; press < presses; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chain.push_back(QApplication::focusWidget());
    }
    return chain;
}

} // namespace velmo
