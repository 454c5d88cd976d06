// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

namespace velmo {

// A view's pop-up menu. Screen readers hear its items with the keys shown beside them, which
// Qt's own menus do not tell them.
class TPopupMenu : public QMenu {
    Q_OBJECT

public:
    explicit TPopupMenu(QWidget* parent = nullptr);
};

} // namespace velmo
