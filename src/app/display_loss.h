// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <functional>

namespace velmo {

// Runs onLoss once, on the thread that runs the event loop, when the connection to the display
// breaks. Qt's platform plugins then say so and end the process on the spot, without returning
// to the event loop: X11 with exit(), Wayland with _exit(). So the loss is seen where they say
// it, and, for an exit() without that message (Xlib's own), where the process exits while this
// object lives. One at a time; destroying it before the program returns from main disarms it.
class DisplayLoss {
public:
    explicit DisplayLoss(std::function<void()> onLoss);
    ~DisplayLoss();
    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;

    // Whether a message of Qt's says that the connection to the display broke.
    static bool IsLossMessage(const QString& message);
};

} // namespace velmo
