// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>

namespace velmo {

// velmo-tool never replaces a file by accident: without --force an existing target is reported
// on err. What is not a regular file nor a link to one (a device, a FIFO, a socket, a folder, a
// link that leads nowhere) is refused with or without --force: an output is written whole
// beside its target and then put in its place, which would replace a device or a FIFO by a
// file, and a database or a WAVE file written into one could not be used. Answers whether the
// command must stop.
bool RefuseExistingOutput(const std::string& target, bool force, std::ostream& err);

} // namespace velmo
