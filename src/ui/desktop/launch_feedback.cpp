// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/launch_feedback.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>

#if QT_CONFIG(xcb)
#include "ui/desktop/x11_atoms.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace velmo {
namespace {

#if QT_CONFIG(xcb)

// The startup-notification protocol splits a message into client messages of 20 bytes sent to
// the root window, the first of type _NET_STARTUP_INFO_BEGIN, the nul byte ending the text.
void SendStartupMessage(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                        const QByteArray& text) {
    const xcb_atom_t begin = InternAtom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = InternAtom(connection, "_NET_STARTUP_INFO");
    const QByteArray bytes = text + '\0';
    constexpr qsizetype kPiece = 20;
    for (qsizetype offset = 0; offset < bytes.size(); offset += kPiece) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 8;
        message.window = window;
        message.type = offset == 0 ? begin : more;
        std::copy_n(bytes.constData() + offset, std::min(kPiece, bytes.size() - offset),
                    message.data.data8);
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&message));
    }
}

// The moment of the user's action that launched the start, which the ID carries as "_TIME"
// and a number; 0 (the current time) when it carries none.
std::uint32_t LaunchTime(const QString& startupId) {
    static const QRegularExpression time(QStringLiteral("_TIME(\\d+)$"));
    const QRegularExpressionMatch match = time.match(startupId);
    return match.hasMatch() ? match.captured(1).toUInt() : 0;
}

// Ends the feedback, marks the window as the start's (window managers read _NET_STARTUP_ID for
// their focus rules) and asks to activate it with the launch's time.
void TakeOverX11Launch(xcb_connection_t* connection, xcb_window_t window,
                       const QString& startupId) {
    const std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) {
        return;
    }
    const QByteArray id = startupId.toUtf8();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        InternAtom(connection, "_NET_STARTUP_ID"),
                        InternAtom(connection, "UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(id.size()), id.constData());
    SendStartupMessage(connection, tree->root, window, StartupRemoveMessage(startupId));

    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = window;
    activate.type = InternAtom(connection, "_NET_ACTIVE_WINDOW");
    activate.data.data32[0] = 1; // asked by the application
    activate.data.data32[1] = LaunchTime(startupId);
    xcb_send_event(connection, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&activate));
    xcb_flush(connection);
}

#endif

} // namespace

LaunchTokens LaunchTokensFromEnvironment() {
    return {qEnvironmentVariable("DESKTOP_STARTUP_ID"),
            qEnvironmentVariable("XDG_ACTIVATION_TOKEN")};
}

QByteArray StartupRemoveMessage(const QString& startupId) {
    QByteArray quoted = startupId.toUtf8();
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return "remove: ID=\"" + quoted + '"';
}

void TakeOverLaunch(QWidget& window, const LaunchTokens& tokens) {
    // Qt's Wayland platform takes the token from there at the window's next activation; elsewhere
    // it would only be handed down to the programs the window starts.
    if (!tokens.activationToken.isEmpty() &&
        QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        qputenv("XDG_ACTIVATION_TOKEN", tokens.activationToken.toUtf8());
    }
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!tokens.startupId.isEmpty() && QGuiApplication::platformName() == QStringLiteral("xcb") &&
        x11 != nullptr && x11->connection() != nullptr) {
        TakeOverX11Launch(x11->connection(), static_cast<xcb_window_t>(window.winId()),
                          tokens.startupId);
    }
#endif
}

} // namespace velmo
