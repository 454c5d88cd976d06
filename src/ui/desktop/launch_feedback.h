// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace velmo {

// What a desktop launcher gives a start so that it can follow it: the X11 startup-notification
// ID (DESKTOP_STARTUP_ID), whose feedback (a busy cursor, a task-bar entry) lasts until the
// window it opened says it is there, and the Wayland activation token (XDG_ACTIVATION_TOKEN),
// which lets that window come to the front. Either may be empty.
struct LaunchTokens {
    QString startupId;
    QString activationToken;

    friend bool operator==(const LaunchTokens&, const LaunchTokens&) = default;
};

// This process's own, from its environment. Read before the QApplication is made: Qt's X11
// platform takes the startup ID out of the environment for the program's first window.
LaunchTokens LaunchTokensFromEnvironment();

// A shown window takes over what a later start was launched for: the launcher's feedback for
// that start ends, and the window's next activation (QWidget::activateWindow) comes as the
// start's own, past the window manager's guard against windows that steal the focus.
void TakeOverLaunch(QWidget& window, const LaunchTokens& tokens);

// The X11 message that ends the feedback for a startup ID: "remove: ID=" and the ID quoted.
QByteArray StartupRemoveMessage(const QString& startupId);

} // namespace velmo
