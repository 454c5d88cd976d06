// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>

namespace velmo {

// Copies source to destination, replacing a file of that name. The new copy takes the old
// one's place only once it is complete, so a failed copy leaves the old file as it was.
// Nothing is copied when both name the same file. Only a regular file is copied, as long as it
// was when it was opened. False when the copy failed, or was given up as abort was set, which
// leaves no part of it behind.
bool CopyIntoLibrary(const QString& source, const QString& destination,
                     const std::atomic<bool>* abort = nullptr);

} // namespace velmo
