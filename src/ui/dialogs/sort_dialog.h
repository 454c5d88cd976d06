// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/modal_dialog.h"
#include "ui/window/panel.h"

#include <cstdint>

class QPushButton;
class QRadioButton;

namespace velmo {

// "並べ替え": the key (title, rating or artist) and the direction of the library's order. The
// values are read back when it ended with kModalOk.
class SortDialog : public TModalDialog {
    Q_OBJECT

public:
    explicit SortDialog(QWidget* parent = nullptr);

    std::int32_t SortKey = 0;
    bool Ascending = false;

    TPanel* keyPanel;
    QRadioButton* titleKeyButton;
    QRadioButton* ratingKeyButton;
    QRadioButton* artistKeyButton;
    // The two direction buttons, known to screen readers as a group; it has no frame.
    TPanel* directionPanel;
    QRadioButton* ascendingButton;
    QRadioButton* descendingButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void AcceptOrder();
};

} // namespace velmo
