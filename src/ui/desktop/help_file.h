// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace velmo {

inline constexpr const char* kHelpFileName = "velmo-help.html";

// The help page: beside the executable in a build, then under share/help/ja/velmo of the
// installation the executable belongs to, then under help/ja/velmo in each of the desktop's
// data folders (XDG_DATA_DIRS); never in share/doc, which an installation may leave out. An
// empty string when there is none.
QString FindHelpFile(const QString& executableFolder, const QStringList& dataFolders);

} // namespace velmo
