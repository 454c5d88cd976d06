#pragma once

namespace velmo {

// FluidSynth and ALSA print their errors to the terminal themselves, and on a machine without
// sound they do so at every start while the device falls back to silent output. This routes both
// to a handler that stays quiet unless VELMO_DEBUG is set in the environment, then writes them to
// standard error as before. Safe to call more than once and from any thread.
void RouteSoundLibraryLogs();

} // namespace velmo
