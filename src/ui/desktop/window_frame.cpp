// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/window_frame.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#if QT_CONFIG(xcb)
#include "ui/desktop/x11_atoms.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace velmo {

namespace {

#if QT_CONFIG(xcb)

// The 32-bit values of a property, or none when it is missing or of another type.
std::vector<std::uint32_t> PropertyValues(xcb_connection_t* connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type,
                                          std::uint32_t maxValues) {
    // The property is left in place (delete is 0) and read from its start; the length is counted
    // in 32-bit units, so maxValues is a number of values, not of bytes.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, type, 0, maxValues);
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    // No reply means that the request failed. The format check matters because the data is read as
    // 32-bit values below.
    if (!reply || reply->type != type || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes: four values are 16 bytes, and 16 / 4 = 4. They are copied out
    // before the reply is freed.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::optional<QMargins> AskX11WindowManager(xcb_connection_t* connection, xcb_window_t window,
                                            double devicePixelRatio) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t request = InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = InternAtom(connection, "_NET_FRAME_EXTENTS");
    const std::vector<std::uint32_t> supported = PropertyValues(
        connection, root, InternAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    // A window manager that does not list the request would not answer it, so giving up here saves
    // the whole wait below.
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
        std::find(supported.begin(), supported.end(), request) == supported.end()) {
        return std::nullopt;
    }

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    // Sent to the root window with the substructure masks, which is how a client message reaches
    // the window manager.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The window manager answers by setting the property; a busy one may take a moment.
    const QDeadlineTimer deadline(200);
    // The property is read at least once before the deadline counts. The calling thread is blocked
    // meanwhile, for about 200 ms at worst.
    do {
        const std::vector<std::uint32_t> frame =
            PropertyValues(connection, window, extents, XCB_ATOM_CARDINAL, 4);
        if (frame.size() == 4) {
            // The property holds left, right, top, bottom in device pixels.
            auto logical = [devicePixelRatio](std::uint32_t device) {
                // Rounded to the nearest pixel: 37 device pixels at a ratio of 1.5 are 24.67, so
                // 25.
                return static_cast<int>(std::lround(device / devicePixelRatio));
            };
            // QMargins takes left, top, right, bottom, hence the order 0, 2, 1, 3: a property of
            // 4, 4, 30, 6 at ratio 1 gives 4, 30, 4, 6.
            return QMargins(logical(frame[0]), logical(frame[2]), logical(frame[1]),
                            logical(frame[3]));
        }
        QThread::msleep(2);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

#endif

} // namespace

std::optional<QMargins> ExpectedWindowFrame(QWidget* window) {
#if QT_CONFIG(xcb)
    // Other platforms (the offscreen one among them) may answer with an X11 interface that has
    // no connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QStringLiteral("xcb") && x11 != nullptr &&
        x11->connection() != nullptr) {
        // winId() creates the native window, so it must come before windowHandle(), which is null
        // until then.
        const auto id = static_cast<xcb_window_t>(window->winId());
        return AskX11WindowManager(x11->connection(), id,
                                   window->windowHandle()->devicePixelRatio());
    }
#else
    Q_UNUSED(window);
#endif
    return std::nullopt;
}

QMargins CurrentWindowFrame(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect client = window->geometry();
    // QRect's right() and bottom() lie one pixel inside the true edge, but on both rectangles, so
    // the difference is exact.
    return {client.left() - outer.left(), client.top() - outer.top(),
            outer.right() - client.right(), outer.bottom() - client.bottom()};
}

QRect ClientRectCentredIn(const QRect& area, const QSize& outerSize, const QMargins& frame) {
    // With an area of 1000 x 800 at the origin, an outer size of 400 x 300 and a frame of 4, 30,
    // 4, 6, the outer rectangle starts at (300, 250) and the client one at (304, 280), 392 x 264
    // in size.
    QRect outer(QPoint(), outerSize);
    outer.moveCenter(area.center());
    return outer.marginsRemoved(frame);
}

void PlaceForFrame(QWidget* window, const std::function<void(const QMargins& frame)>& place) {
    // No answer counts as no frame, so the first layout ignores it and the watch below puts it
    // right.
    const QMargins expected = ExpectedWindowFrame(window).value_or(QMargins());
    place(expected);

    // Without an answer beforehand, the frame is known only once the window manager has
    // reparented the window; look for it a few times while the window opens.
    constexpr int kLooks = 50;
    constexpr int kIntervalMs = 20;
    // A child of the window, which is also the connection's context, so the watch ends with a
    // window destroyed early.
    auto* watch = new QTimer(window);
    watch->setInterval(kIntervalMs);
    QObject::connect(watch, &QTimer::timeout, window,
                     [watch, window, expected, place, looks = 0]() mutable {
                         const QMargins now = CurrentWindowFrame(window);
                         // An empty frame means not known yet. The 50th such look, after about a
                         // second (50 x 20 ms), gives up and leaves the layout as it is.
                         if (now.isNull() && ++looks < kLooks) {
                             return;
                         }
                         watch->stop();
                         // Not deleted directly, because the timer is still in its own timeout
                         // signal and owns the running lambda.
                         watch->deleteLater();
                         // A frame that came out as expected leaves the window alone, so anything
                         // done to its geometry since the first layout is kept.
                         if (!now.isNull() && now != expected) {
                             place(now);
                         }
                     });
    watch->start();
}

} // namespace velmo
