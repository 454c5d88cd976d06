// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace velmo {

// Starts program with a fixed argument list, without a shell; true when it could be started.
bool RunProgram(const QString& program, const QStringList& arguments = {});

} // namespace velmo
