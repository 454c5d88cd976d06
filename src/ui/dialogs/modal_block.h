// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace velmo {

// True while a box or dialog other than widget's own window is the modal one. Qt keeps the
// mouse and the keys from a blocked window, but an assistive technology's actions ("press")
// reach its buttons all the same; their commands check this first.
bool BlockedByModal(const QWidget& widget);

} // namespace velmo
