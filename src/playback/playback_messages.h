// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/midi_file_messages.h"

namespace velmo {

// Texts shown to the user when the device cannot open or play a file (besides those of
// library/midi_file_messages.h).
inline constexpr const char* kNotMidiFileMessage = "MIDI ファイルではありません。";
inline constexpr const char* kDamagedMidiFileMessage = "MIDI ファイルが壊れています。";
inline constexpr const char* kUnsupportedMidiFormatMessage =
    "この形式の MIDI ファイルには対応していません。";
inline constexpr const char* kNoTracksMessage = "MIDI ファイルに演奏するトラックがありません。";
inline constexpr const char* kZeroLengthMessage = "MIDI ファイルの演奏時間が 0 秒です。";
inline constexpr const char* kNoSoundFontMessage =
    "音色ファイル (SoundFont .sf2/.sf3) が見つかりません。fluid-soundfont-gm パッケージを入れるか、"
    ".sf2 か .sf3 のファイルをデータフォルダに置いてください。";
// Followed by one line for each SoundFont tried: its path and why it did not load.
inline constexpr const char* kSoundFontFailedMessage =
    "音色ファイル (SoundFont) を読み込めません。";

// A MIDI port that cannot be reached: "MIDI ポート jack:synth:in に接続できません。" and why,
// one of the texts after these two.
inline constexpr const char* kMidiPortUnreachableStart = "MIDI ポート ";
inline constexpr const char* kMidiPortUnreachableEnd = " に接続できません。";
inline constexpr const char* kMidiPortFormMessage =
    "ポートは jack:クライアント:ポート か alsa:クライアント:ポート の形で指定してください。";
inline constexpr const char* kJackServerMissingMessage = "JACK サーバーが動いていません。";
inline constexpr const char* kJackServerSilentMessage = "JACK サーバーが応答しません。";
inline constexpr const char* kMidiPortMissingMessage = "そのポートが見つかりません。";
inline constexpr const char* kMidiPortRefusedMessage = "そのポートにつなげません。";
inline constexpr const char* kAlsaSequencerMissingMessage = "ALSA シーケンサーを開けません。";

} // namespace velmo
