// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/open_dialog.h"

#include "ui/dialogs/japanese_file_columns.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <algorithm>

namespace velmo {

namespace {

// The file dialog, but a folder chosen together with other items, or chosen in the list and
// opened with the Open button, is taken as chosen rather than entered. Typed into the name field,
// or opened by a double-click or Enter in the list, a folder is entered as usual.
class FolderTakingDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QStringList chosen = selectedFiles();
        const bool anyFolder = std::any_of(chosen.begin(), chosen.end(), [](const QString& path) {
            return QFileInfo(path).isDir();
        });
        const auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const bool typed = nameField != nullptr && nameField->hasFocus();
        if (anyFolder && !typed && (chosen.size() > 1 || ChosenInList())) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    bool ChosenInList() const {
        for (const QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
            if (view->isVisible() && view->selectionModel() != nullptr &&
                view->selectionModel()->hasSelection()) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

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
    FolderTakingDialog dialog(owner);
    ShowFileColumnsInJapanese(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The desktop's own dialog could not take folders together with files.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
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
