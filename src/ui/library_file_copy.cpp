// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/library_file_copy.h"

#include "store/readable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmo {

bool CopyIntoLibrary(const QString& source, const QString& destination) {
    const QString sourceFile = QFileInfo(source).canonicalFilePath();
    if (!sourceFile.isEmpty() && sourceFile == QFileInfo(destination).canonicalFilePath()) {
        return true;
    }
    // Opened so that a FIFO or a device swapped in for the file cannot hold the window.
    const ReadableFile file = ReadableFile::Open(QFile::encodeName(source).toStdString());
    QFile input;
    if (!file.IsOpen() ||
        !input.open(file.Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return false;
    }
    QSaveFile output(destination);
    if (!output.open(QIODevice::WriteOnly)) {
        return false;
    }
    constexpr qint64 kChunk = 64 * 1024;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(kChunk);
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError) {
            output.cancelWriting();
            return false;
        }
        if (output.write(chunk) != chunk.size()) {
            output.cancelWriting();
            return false;
        }
    }
    return output.commit();
}

} // namespace velmo
