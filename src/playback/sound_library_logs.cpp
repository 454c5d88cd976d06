// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/sound_library_logs.h"

#include <alsa/asoundlib.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fluidsynth.h>
#include <glib.h>
#include <mutex>

namespace velmo {

namespace {

// Sends the log output of FluidSynth, ALSA and GLib through handlers that print only when debug
// output is on. Constructing a SoundLibraryErrors installs those handlers and makes it the current
// keeper of its thread through keptErrors, to which FluidLog hands errors. Keepers nest: each
// remembers the one it replaced and puts it back when destroyed, so they must end in reverse order
// on the thread that made them.
thread_local SoundLibraryErrors* keptErrors = nullptr;

void FluidLog(int level, const char* message, void*) {
    // Lower levels are more severe, so this takes errors and panics; it comes before the debug
    // test so that errors are kept even when nothing is printed.
    if (level <= FLUID_ERR && keptErrors != nullptr) {
        keptErrors->Keep(message);
    }
    if (level > FLUID_WARN || !SoundLibraryDebugOutput()) {
        return;
    }
    const char* kind = level == FLUID_WARN ? "warning" : level == FLUID_ERR ? "error" : "panic";
    std::fprintf(stderr, "fluidsynth: %s: %s\n", kind, message);
}

// ALSA's own handler prints every failed lookup of its configuration, e.g. for a missing card.
void AlsaLog(const char* file, int line, const char* function, int error, const char* format, ...) {
    if (!SoundLibraryDebugOutput()) {
        return;
    }
    std::fprintf(stderr, "ALSA lib %s:%d:(%s) ", file, line, function);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    if (error != 0) {
        std::fprintf(stderr, ": %s", snd_strerror(error));
    }
    std::fputc('\n', stderr);
}

// The SoundFont library (libinstpatch) logs its assertions through GLib without a domain of its
// own, e.g. a CRITICAL line for every damaged SoundFont.
void GLibLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (SoundLibraryDebugOutput()) {
        g_log_default_handler(domain, level, message, nullptr);
    }
}

} // namespace

bool SoundLibraryDebugOutput() {
    const char* value = std::getenv("VELMO_DEBUG");
    return value != nullptr && *value != '\0';
}

// Once first_ holds text, later messages are dropped; a null message is ignored.
void SoundLibraryErrors::Keep(const char* message) {
    if (first_.empty() && message != nullptr) {
        first_ = message;
    }
}

SoundLibraryErrors::SoundLibraryErrors() : outer_(keptErrors) {
    RouteSoundLibraryLogs();
    keptErrors = this;
}

SoundLibraryErrors::~SoundLibraryErrors() {
    keptErrors = outer_;
}

void RouteSoundLibraryLogs() {
    static std::once_flag routed;
    // Concurrent first callers wait here until the handlers are installed.
    std::call_once(routed, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, &FluidLog, nullptr);
        }
        snd_lib_error_set_handler(&AlsaLog);
        // GLib picks a handler only if its mask covers the message's flags too, so fatal and
        // recursive messages need theirs included.
        const auto levels =
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        for (const char* domain : {static_cast<const char*>(nullptr), "libInstPatch"}) {
            g_log_set_handler(domain, levels, &GLibLog, nullptr);
        }
    });
}

} // namespace velmo
