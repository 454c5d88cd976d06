// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_arguments.h"

#include <QFileInfo>
#include <QUrl>

namespace velmo {

QStringList FileArguments(const std::vector<std::string>& arguments) {
    QStringList paths;
    for (const std::string& argument : arguments) {
        const QString text = QString::fromLocal8Bit(argument);
        const QString path =
            text.startsWith(QStringLiteral("file:")) ? QUrl(text).toLocalFile() : text;
        // Arguments that give no path are skipped, so the result can be shorter than the input.
        if (!path.isEmpty()) {
            paths.append(QFileInfo(path).absoluteFilePath());
        }
    }
    return paths;
}

} // namespace velmo
