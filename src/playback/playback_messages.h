#pragma once

namespace velmo {

// Texts shown to the user when the device cannot open or play a file.
inline constexpr const char* kMidiFileMissingMessage = "MIDI ファイルが見つかりません。";
inline constexpr const char* kMidiFileUnreadableMessage = "MIDI ファイルを読み込めません。";
inline constexpr const char* kNotMidiFileMessage = "MIDI ファイルではありません。";
inline constexpr const char* kDamagedMidiFileMessage = "MIDI ファイルが壊れています。";
inline constexpr const char* kUnsupportedMidiFormatMessage =
    "この形式の MIDI ファイルには対応していません。";
inline constexpr const char* kNoTracksMessage = "MIDI ファイルに演奏するトラックがありません。";
inline constexpr const char* kZeroLengthMessage = "MIDI ファイルの演奏時間が 0 秒です。";
inline constexpr const char* kNoSoundFontMessage =
    "音色ファイル (SoundFont .sf2) が見つかりません。fluid-soundfont-gm パッケージを入れるか、"
    ".sf2 ファイルをデータフォルダに置いてください。";

} // namespace velmo
