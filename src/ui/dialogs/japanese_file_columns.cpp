// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/japanese_file_columns.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>
#include <algorithm>

namespace velmo {
namespace {

constexpr int kNameColumn = 0;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

const QLocale& Japanese() {
    static const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return locale;
}

// Asked from the dialog's file-reading thread as well as from the window's.
class JapaneseFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) {
            return QStringLiteral("ドライブ");
        }
        if (info.isFile()) {
            return info.suffix().isEmpty() ? QStringLiteral("ファイル")
                                           : QStringLiteral("%1 ファイル").arg(info.suffix());
        }
        if (info.isDir()) {
            return QStringLiteral("フォルダー");
        }
        if (info.isSymLink()) {
            return QStringLiteral("ショートカット");
        }
        return QStringLiteral("不明");
    }
};

class JapaneseFileDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kDateColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime modified = files->lastModified(mapToSource(index));
                return modified.isValid() ? Japanese().toString(modified, QLocale::ShortFormat)
                                          : QString();
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Widens a column to its widest sample text, the cell's margins beside it.
void FitColumn(QTreeView& view, int column, const QStringList& samples) {
    const QFontMetrics metrics = view.fontMetrics();
    int widest = 0;
    for (const QString& sample : samples) {
        widest = std::max(widest, metrics.horizontalAdvance(sample));
    }
    QHeaderView* header = view.header();
    header->resizeSection(column, std::max(header->sectionSize(column), widest + metrics.height()));
}

} // namespace

void ShowFileColumnsInJapanese(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Shared by every dialog and never freed: a dialog's file-reading thread may still ask it
    // while the dialog is being destroyed.
    static auto* const types = new JapaneseFileTypes;
    dialog.setIconProvider(types);
    dialog.setProxyModel(new JapaneseFileDates(&dialog));
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QDateTime widestDate(QDate(2026, 12, 28), QTime(23, 58));
        FitColumn(*view, kTypeColumn,
                  {QStringLiteral("フォルダー"), QStringLiteral("midi ファイル")});
        FitColumn(*view, kDateColumn, {Japanese().toString(widestDate, QLocale::ShortFormat)});
        // The names take what the other columns leave, so that the dates stay in view.
        view->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    }
}

} // namespace velmo
