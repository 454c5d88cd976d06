// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

namespace velmo {

// The frame a window manager draws around a top-level window, in device-independent pixels.

// The frame the window manager will give window, asked before the window is first mapped (the
// X11 request for frame extents); nothing when the platform or the window manager cannot tell.
// Creates the window's native window.
std::optional<QMargins> ExpectedWindowFrame(QWidget* window);

// The frame that window has now; empty while it has none or none is known yet.
QMargins CurrentWindowFrame(const QWidget* window);

// The client rectangle of a window whose outer rectangle, frame included, has outerSize and is
// centred in area.
QRect ClientRectCentredIn(const QRect& area, const QSize& outerSize, const QMargins& frame);

// Lays window out for the frame it is expected to get, before it is shown, and once more if the
// frame it really gets differs: place receives the frame to allow for. With a window manager
// that answers the request, the second call never comes and the window does not jump.
void PlaceForFrame(QWidget* window, const std::function<void(const QMargins& frame)>& place);

} // namespace velmo
