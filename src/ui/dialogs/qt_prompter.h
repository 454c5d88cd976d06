// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/prompter.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace velmo {

// Asks with the real Qt boxes and dialogs, each created for one question over parent, or over
// the box or dialog that is open, and freed afterwards.
class QtPrompter : public Prompter {
public:
    QtPrompter(QWidget* parent, QString applicationTitle);

    // The window the boxes and dialogs belong to, once it exists; without one they still block
    // every window but are not tied to any.
    void SetParent(QWidget* parent) { parent_ = parent; }

    bool ConfirmYesNo(const std::string& message) override;
    BatchAnswer ConfirmForBatch(const std::string& message) override;
    void ShowMessage(const std::string& message) override;
    void ShowError(const std::string& message) override;
    std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& initialText) override;

    std::optional<TMidiProp> EditItemProperties(const TMidiProp& record) override;
    std::optional<TSelection> SelectRecords() override;
    std::optional<TSortChoice> ChooseSortOrder() override;

private:
    QWidget* Owner() const;

    QPointer<QWidget> parent_;
    QString applicationTitle_;
};

} // namespace velmo
