// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velmo {

// The open-file dialog as the commands set it up: a filter list in the form
// "description|pattern|description|pattern", the first filter preselected, a default extension,
// and whether several files may be chosen. Execute shows it; tests replace Execute.
class TOpenDialog {
public:
    virtual ~TOpenDialog() = default;

    QString Filter;
    QString DefaultExt;
    bool AllowMultiSelect = false;

    // The chosen files' and folders' full paths, in the order the dialog lists them.
    QStringList Files;

    // True when the user chose files; false when the dialog was cancelled.
    virtual bool Execute(QWidget* owner);

    // "MIDI  *.mid|*.mid" as Qt name filters: the description shown, the patterns applied.
    static QStringList NameFilters(const QString& filter);
    // The descriptions alone, as the dialog's list of file types shows them.
    static QStringList Descriptions(const QString& filter);
};

} // namespace velmo
