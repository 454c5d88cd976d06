// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace velmo {

QString FindHelpFile(const QString& executableFolder, const QStringList& dataFolders) {
    const QString name = QString::fromUtf8(kHelpFileName);
    // The order is the priority, as the loop below returns the first hit.
    QStringList candidates{
        QDir(executableFolder).filePath(name),
        QDir(executableFolder).filePath(QStringLiteral("../share/help/ja/velmo/") + name)};
    for (const QString& folder : dataFolders) {
        candidates.append(QDir(folder).filePath(QStringLiteral("help/ja/velmo/") + name));
    }
    for (const QString& candidate : candidates) {
        // A folder of that name does not count.
        if (QFileInfo(candidate).isFile()) {
            // Cleaning folds the "..": /usr/bin/../share/help becomes /usr/share/help.
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
        }
    }
    return {};
}

} // namespace velmo
