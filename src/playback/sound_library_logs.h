// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmo {

// FluidSynth, ALSA and the GLib-based SoundFont library print their errors to the terminal
// themselves, and on a machine without sound they do so at every start while the device falls
// back to silent output. This routes them to handlers that stay quiet unless VELMO_DEBUG is set in
// the environment, then write them to standard error as before. Safe to call more than once and
// from any thread.
void RouteSoundLibraryLogs();
// Whether the sound libraries' own messages are wanted on standard error: VELMO_DEBUG is set.
bool SoundLibraryDebugOutput();

// While it lives, keeps FluidSynth's errors on this thread, so that a caller can tell the user
// why something failed (e.g. why a SoundFont did not load). They still reach standard error
// only when debugging.
class SoundLibraryErrors {
public:
    SoundLibraryErrors();
    ~SoundLibraryErrors();
    SoundLibraryErrors(const SoundLibraryErrors&) = delete;
    SoundLibraryErrors& operator=(const SoundLibraryErrors&) = delete;

    // The first error kept, the one nearest the cause; empty when there was none.
    const std::string& First() const { return first_; }

    void Keep(const char* message);

private:
    std::string first_;
    SoundLibraryErrors* outer_;
};

} // namespace velmo
