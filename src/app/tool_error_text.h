// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/smf_error.h"
#include "store/store_errors.h"

#include <ostream>
#include <string>
#include <string_view>

namespace velmo {

// velmo-tool's error lines: "velmo-tool: ", what went wrong in Japanese, " / " and the same in
// English, each naming the file it concerns, e.g. "velmo-tool: bad.dfm: 不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ /
// bad.dfm: not a Velmo database (invalid stream format)". The Japanese texts are those the
// window shows, unchanged; a text that names the file already is not given its name again.
// Each answers 1, the exit status of a file that could not be read or written.
int ReportToolError(std::ostream& err, std::string_view file, std::string_view japanese,
                    std::string_view english);
// A database that could not be read or written; a file error with the system's reason.
int ReportStoreError(std::ostream& err, std::string_view file, const EStoreError& error);
// A MIDI file that cannot be played, with what is wrong and where, or the system's reason.
int ReportMidiFileError(std::ostream& err, std::string_view file, const SmfError& error);
// A text of the player's (a MIDI file it cannot play, a SoundFont that does not load, no
// device) in English; the lines after the first, which name each SoundFont tried and why it
// failed, stay as they are.
std::string EnglishOfPlayerText(std::string_view japanese);

// The system's reason for an error number, as strerror gives it; for 0, that the file is not a
// regular one.
std::string SystemReason(int error);

} // namespace velmo
