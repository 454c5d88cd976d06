// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"

#include <QObject>

namespace velmo {

// Hands the device's notices to the Qt event loop of the user-interface thread. Tasks still
// queued when the poster is destroyed are dropped.
class QtNoticePoster : public NoticePoster {
public:
    void Post(std::function<void()> task) override;

private:
    QObject context_;
};

} // namespace velmo
