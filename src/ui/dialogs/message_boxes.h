// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/prompter.h"

#include <QString>

class QWidget;

namespace velmo {

// The three standard boxes, each created for one question and freed afterwards.

// Caption "確認", question icon, "はい(&Y)" as the default button and "いいえ(&N)" answering
// Escape. True exactly when the user chose Yes; No, Escape and closing the box give false.
bool ShowConfirmYesNo(QWidget* parent, const QString& message);

// ShowConfirmYesNo's box with "残りもすべて入れ替える(&A)" and "残りはすべて入れ替えない(&O)" after
// Yes and No, answering for the rest of a batch. Escape and closing the box answer No.
BatchAnswer ShowConfirmForBatch(QWidget* parent, const QString& message);

// The plain message box: the application title as caption, no icon, one OK button.
void ShowPlainMessage(QWidget* parent, const QString& applicationTitle, const QString& message);

// The standard error box: error icon, the application title as caption, one OK button.
void ShowErrorBox(QWidget* parent, const QString& applicationTitle, const QString& message);

} // namespace velmo
