// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

namespace velmo {

// Tells, in a box of its own that holds nothing up, that saving in the background failed (the
// file and the reason), and then that a later save succeeded. One box: a new notice replaces
// the one shown. It takes no focus when it comes up, so typing goes on where it was.
class SaveNotice {
public:
    explicit SaveNotice(QWidget* window) : window_(window) {}

    void ShowFailure(const QString& failure);
    void ShowSaved(const QString& file);
    // The box while it is shown, else null.
    QMessageBox* Box() const;

private:
    void Show(bool failed, const QString& text);

    QWidget* window_;
    QPointer<QMessageBox> box_;
};

} // namespace velmo
