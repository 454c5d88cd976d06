// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QDialog;
class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

namespace velmo {

class MidiImport;

// The progress of an import: once a batch has lasted half a second, a box over the window shows
// how far it got, with a button that stops it after the current file.
class ImportProgressBox : public QObject {
public:
    ImportProgressBox(QWidget& window, MidiImport& import);

    // The import began, found its files, made a slice or ended.
    void Update();
    // The box, once the running batch has lasted long enough to show it.
    QDialog* Box() const { return box_; }

private:
    void Show();
    void Close();

    QWidget& window_;
    MidiImport& import_;
    QTimer* showTimer_ = nullptr;
    QDialog* box_ = nullptr;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

} // namespace velmo
