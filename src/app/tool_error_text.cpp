// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tool_error_text.h"

#include "playback/media_device.h"
#include "playback/playback_messages.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace velmo {

namespace {

// Whether text has the file's name as a word of its own ("ﾌｧｲﾙ x.dfm は開けません", "cannot
// open x.dfm: …").
bool Names(std::string_view text, std::string_view file) {
    // Each occurrence is tried, since an early one may be the tail of a longer word: for x.dfm in
    // "ax.dfm x.dfm:" the hit at 1 follows a letter and is passed over, and the one at 7 counts.
    for (std::size_t at = text.find(file); at != std::string_view::npos;
         at = text.find(file, at + 1)) {
        const std::size_t end = at + file.size();
        // The tests for the text's two ends come first, so text[at - 1] and text[end] are read
        // only inside the text.
        if ((at == 0 || text[at - 1] == ' ') &&
            (end == text.size() || text[end] == ' ' || text[end] == ':')) {
            return true;
        }
    }
    return false;
}

// Puts the name in front only when the text lacks it: a.mid with "not a MIDI file" gives "a.mid:
// not a MIDI file".
std::string Naming(std::string_view file, std::string_view text) {
    if (Names(text, file)) {
        return std::string(text);
    }
    return std::string(file).append(": ").append(text);
}

constexpr std::array<std::pair<const char*, const char*>, 11> kPlayerTexts{{
    {kMidiFileMissingMessage, "no such MIDI file"},
    {kMidiFileUnreadableMessage, "the MIDI file cannot be read"},
    {kNotMidiFileMessage, "not a MIDI file"},
    {kDamagedMidiFileMessage, "damaged MIDI file"},
    {kUnsupportedMidiFormatMessage, "a MIDI file format that is not supported"},
    {kNoTracksMessage, "the MIDI file has no track to play"},
    {kZeroLengthMessage, "the MIDI file lasts 0 seconds"},
    {kNoSoundFontMessage, "no SoundFont (.sf2/.sf3) found: install the fluid-soundfont-gm "
                          "package, or put a .sf2 or .sf3 file into the data folder"},
    {kSoundFontFailedMessage, "the SoundFont cannot be loaded"},
    {kNoDeviceMessage, "no sound device"},
    {kUnknownErrorMessage, "unknown error"},
}};

} // namespace

int ReportToolError(std::ostream& err, std::string_view file, std::string_view japanese,
                    std::string_view english) {
    // Lines after the first (the SoundFonts tried, each with its reason) come once, below.
    const std::size_t lineEnd = japanese.find('\n');
    // The details keep their leading line break, so they start on a line of their own after the
    // English half; a text of one line has none.
    const std::string_view details =
        lineEnd == std::string_view::npos ? std::string_view() : japanese.substr(lineEnd);
    // The English is cut at its first line break too, because EnglishOfPlayerText carries the same
    // further lines along and they would be printed twice.
    err << "velmo-tool: " << Naming(file, japanese.substr(0, lineEnd)) << " / "
        << Naming(file, english.substr(0, english.find('\n'))) << details << '\n';
    return 1;
}

int ReportStoreError(std::ostream& err, std::string_view file, const EStoreError& error) {
    // Only an EFileError has a system error number. Its reason joins the English half alone, and
    // the Japanese text stays as it is.
    if (const auto* fileError = dynamic_cast<const EFileError*>(&error)) {
        return ReportToolError(err, file, error.what(),
                               error.English() + ": " + SystemReason(fileError->SystemError()));
    }
    return ReportToolError(err, file, error.what(), error.English());
}

int ReportMidiFileError(std::ostream& err, std::string_view file, const SmfError& error) {
    const std::string_view japanese = error.what();
    std::string english;
    // These two English texts hold the file's name themselves, between a space and a colon, so
    // Naming finds it there and does not add it again.
    if (japanese == kMidiFileMissingMessage) {
        english = "cannot open " + std::string(file) + ": " + SystemReason(error.SystemError());
    } else if (japanese == kMidiFileUnreadableMessage) {
        english = "cannot read " + std::string(file) + ": " + SystemReason(error.SystemError());
    } else {
        // The other texts come from the table of player texts; where the error has a detail, it
        // follows after a colon.
        english = EnglishOfPlayerText(japanese);
        if (!error.Detail().empty()) {
            english.append(": ").append(error.Detail());
        }
    }
    return ReportToolError(err, file, japanese, english);
}

namespace {

// Reasons that can follow the end marker of a port text. They are compared whole, so a key must
// equal the reason to the last character.
constexpr std::array<std::pair<const char*, const char*>, 6> kPortReasons{{
    {kMidiPortFormMessage, "name the port as jack:CLIENT:PORT or alsa:CLIENT:PORT"},
    {kJackServerMissingMessage, "no JACK server is running"},
    {kJackServerSilentMessage, "the JACK server does not answer"},
    {kMidiPortMissingMessage, "there is no such port"},
    {kMidiPortRefusedMessage, "the port cannot be connected to"},
    {kAlsaSequencerMissingMessage, "the ALSA sequencer cannot be opened"},
}};

// "MIDI ポート PORT に接続できません。" and its reason, in English; nullopt for other texts.
std::optional<std::string> EnglishOfPortText(std::string_view japanese) {
    const std::size_t end = japanese.find(kMidiPortUnreachableEnd);
    // Both markers must be there before anything is cut out, since end is used as a position
    // below.
    if (!japanese.starts_with(kMidiPortUnreachableStart) || end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t start = std::strlen(kMidiPortUnreachableStart);
    // The port is what lies between the two markers, and the reason is all that follows the second
    // one.
    const std::string_view reason = japanese.substr(end + std::strlen(kMidiPortUnreachableEnd));
    std::string english = "cannot reach the MIDI port ";
    english.append(japanese.substr(start, end - start)).append(": ");
    for (const auto& [text, meaning] : kPortReasons) {
        if (reason == text) {
            return english.append(meaning);
        }
    }
    // A reason that is not in the table is passed on untranslated, so the message still names the
    // port.
    return english.append(reason);
}

} // namespace

std::string EnglishOfPlayerText(std::string_view japanese) {
    // Port texts are tried first: they contain the port's name, so no fixed entry of the table
    // could equal them.
    if (std::optional<std::string> port = EnglishOfPortText(japanese)) {
        return *port;
    }
    const std::size_t lineEnd = japanese.find('\n');
    const std::string_view first = japanese.substr(0, lineEnd);
    const std::string_view rest =
        lineEnd == std::string_view::npos ? std::string_view() : japanese.substr(lineEnd);
    // Only the first line is compared, because the lines below it vary with the SoundFonts tried.
    // A text without an entry comes back unchanged and then stands in both halves of the error
    // line.
    for (const auto& [text, english] : kPlayerTexts) {
        if (first == text) {
            return std::string(english).append(rest);
        }
    }
    return std::string(japanese);
}

std::string SystemReason(int error) {
    // The text is copied into the string at once, as a later strerror call may overwrite its
    // buffer.
    return error != 0 ? std::strerror(error) : "not a regular file";
}

} // namespace velmo
