// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmo {

// The standard text-input box: a caption, a prompt line and one edit holding the initial text
// selected, with "OK" as the default button and "ｷｬﾝｾﾙ" answering Escape.
class TextInputBox : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 255;

    TextInputBox(const QString& caption, const QString& prompt, const QString& initialText,
                 QWidget* parent = nullptr);

    QLabel* Prompt;
    QLineEdit* Edit;
    QPushButton* OkButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the box modally: the edit's text when the user chose OK, nothing otherwise.
std::optional<QString> InputQuery(QWidget* parent, const QString& caption, const QString& prompt,
                                  const QString& initialText);

} // namespace velmo
