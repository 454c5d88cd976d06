// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QAbstractItemView;

namespace velmo {

// Return (or Enter) and Delete in a view run the commands that its double-click and its delete
// button run, so the keyboard reaches them too; the commands ask their own questions.
class ViewKeys : public QObject {
    Q_OBJECT

public:
    ViewKeys(QAbstractItemView* view, std::function<void()> play, std::function<void()> remove);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> play_;
    std::function<void()> remove_;
};

} // namespace velmo
