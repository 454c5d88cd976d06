// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QAbstractItemView;

namespace velmo {

// The commands a view's keys run; an empty one leaves its key to the view.
struct ViewCommands {
    std::function<void()> play;   // Return, Enter: what a double-click runs
    std::function<void()> remove; // Delete: what the delete button runs
    std::function<void()> edit;   // F2: what the properties button runs
    std::function<void()> copy;   // Ctrl+C
    std::function<void()> paste;  // Ctrl+V
};

// Gives a view the keys of its commands, so the keyboard reaches what the mouse does; the
// commands ask their own questions. Shift+F10 opens the view's pop-up menu, as the Menu key does.
class ViewKeys : public QObject {
    Q_OBJECT

public:
    ViewKeys(QAbstractItemView* view, ViewCommands commands);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenPopupMenu();

    QAbstractItemView* view_;
    ViewCommands commands_;
};

} // namespace velmo
