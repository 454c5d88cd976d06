// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFileDialog;

namespace velmo {

// Qt's file dialog names a file's type in words its Japanese translation lacks ("Folder") and
// writes dates in the system's locale; this has it write both in Japanese, whatever the locale,
// in columns wide enough to read them. The dialog must show Qt's own widgets, and keeps what is
// set up here for its lifetime.
void ShowFileColumnsInJapanese(QFileDialog& dialog);

} // namespace velmo
