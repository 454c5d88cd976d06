// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmo {

// What becomes of the database a tool command read once the command is done. In a process that
// ends right after, the system takes its memory back in one step; freeing a large library
// object by object would add a sixth to the time it took to read.
enum class AfterToolCommand { FreeEverything, ProcessEnds };

} // namespace velmo
