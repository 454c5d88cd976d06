// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/open_dialog.h"

#include "ui/japanese_file_columns.h"

#include <QComboBox>
#include <QFileDialog>

namespace velmo {

QStringList TOpenDialog::Descriptions(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList descriptions;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        descriptions.append(parts[i]);
    }
    return descriptions;
}

QStringList TOpenDialog::NameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        nameFilters.append(parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return nameFilters;
}

bool TOpenDialog::Execute(QWidget* owner) {
    QFileDialog dialog(owner);
    ShowFileColumnsInJapanese(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only existing files can be added to the library: a typed name of a missing file would
    // give a record without a file.
    dialog.setFileMode(AllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(NameFilters(Filter));
    dialog.setDefaultSuffix(DefaultExt);
    // The dialog squeezes runs of spaces out of the filters it is given; the list shows each
    // description as written.
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        const QStringList descriptions = Descriptions(Filter);
        for (int i = 0; i < types->count() && i < descriptions.size(); ++i) {
            types->setItemText(i, descriptions[i]);
        }
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    Files = dialog.selectedFiles();
    return true;
}

} // namespace velmo
