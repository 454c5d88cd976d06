// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ending_signals.h"
#include "app/midi_sound_commands.h"
#include "app/tool_error_text.h"
#include "playback/panel_time.h"
#include "playback/queued_poster.h"
#include "playback/smf_error.h"
#include "playback/system_media_device.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <optional>
#include <unistd.h>

namespace velmo {

namespace {

using namespace std::chrono_literals;

volatile std::sig_atomic_t endingSignal = 0;

void KeepEndingSignal(int signal) {
    endingSignal = signal;
}

// While it lives, an ending signal is kept for the play loop instead of ending the process at
// once, so that the notes are released first.
class EndingSignals {
public:
    EndingSignals() {
        endingSignal = 0; // before the handler is there, so that no signal is lost
        handler_.emplace(&KeepEndingSignal);
    }

    static int Received() { return endingSignal; }
    // Ends the process as the signal would have.
    [[noreturn]] static void EndAsSignalled(int signal) {
        RaiseWithDefaultAction(signal);
        ::_exit(128 + signal);
    }

private:
    std::optional<EndingSignalHandler> handler_;
};

// How far the play has come: one line rewritten on a terminal, else a line each second.
void ShowElapsed(std::ostream& out, bool terminal, PackedTime elapsed, PackedTime length) {
    out << (terminal ? "\r" : "") << "elapsed: " << FormatPanelTime(elapsed) << " of "
        << FormatPanelTime(length) << (terminal ? "" : "\n") << std::flush;
}

} // namespace

int PlayMidiFiles(const MidiPlayRequest& request, std::ostream& out, std::ostream& err) {
    const bool terminal = request.terminal;
    QueuedPoster poster; // the device's notices, run by the play loop
    const EndingSignals signals;
    std::unique_ptr<MediaDevice> device =
        MakeSystemMediaDevice(poster, request.dataFolder, request.port);
    std::atomic<bool> ended = false;
    device->OnNotify = [&ended](NoticeKind kind) {
        ended = ended || kind == NoticeKind::Successful;
    };
    device->SetTimeFormat(TimeFormat::Smpte24);
    int status = 0;
    for (const std::string& file : request.files) {
        device->SetFileName(file);
        try {
            device->Open();
        } catch (const EMCIDeviceError& error) {
            try {
                std::rethrow_if_nested(error);
            } catch (const SmfError& fileError) {
                // A file that cannot be played is passed over for the next.
                status = ReportMidiFileError(err, file, fileError);
                continue;
            }
            if (const int signal = EndingSignals::Received()) {
                EndingSignals::EndAsSignalled(signal); // came while the port was sought
            }
            // The device cannot play any file: its text names the port, or is about the
            // built-in synthesizer's SoundFont.
            return ReportToolError(err, request.port.empty() ? file : request.port, error.what(),
                                   EnglishOfPlayerText(error.what()));
        }
        const PackedTime length = device->Length();
        out << "playing: " << file << '\n';
        ended = false;
        device->Play();
        auto nextShown = std::chrono::steady_clock::now();
        while (!ended) {
            if (const int signal = EndingSignals::Received()) {
                device.reset(); // stops the play and waits for the release to go out
                out << (terminal ? "\n" : "") << std::flush;
                EndingSignals::EndAsSignalled(signal);
            }
            if (std::chrono::steady_clock::now() >= nextShown) {
                ShowElapsed(out, terminal, device->Position(), length);
                nextShown += 1s;
            }
            poster.RunFor(50ms);
        }
        ShowElapsed(out, terminal, length, length);
        if (terminal) {
            out << '\n';
        }
    }
    return status;
}

} // namespace velmo
