// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace velmo {

// Acts on the next modal box or dialog as soon as it is open, from inside its own event loop.
// Gives up after a few seconds so that a box that never opens cannot hang the test.
inline void WhenModalOpens(std::function<void(QWidget*)> act, int attemptsLeft = 500) {
    QTimer::singleShot(10, [act = std::move(act), attemptsLeft]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            act(modal);
        } else if (attemptsLeft > 0) {
            WhenModalOpens(std::move(act), attemptsLeft - 1);
        }
    });
}

} // namespace velmo
