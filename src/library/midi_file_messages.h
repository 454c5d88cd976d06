// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmo {

// Texts shown to the user when a MIDI file cannot be reached, by the import and by playback.
inline constexpr const char* kMidiFileMissingMessage = "MIDI ファイルが見つかりません。";
inline constexpr const char* kMidiFileUnreadableMessage = "MIDI ファイルを読み込めません。";

} // namespace velmo
