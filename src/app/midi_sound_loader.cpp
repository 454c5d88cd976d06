// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/midi_sound_loader.h"

#include "app/data_folder.h"

#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velmo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleName = "velmo-midi-sound.so";

// The module's place, found from the executable's own folder only, never from the environment.
fs::path ModulePath() {
    const fs::path executableFolder = ExecutableFolder();
    const fs::path inBuild = executableFolder / kModuleName;
    std::error_code ignored;
    if (fs::is_regular_file(inBuild, ignored)) {
        return inBuild;
    }
    return (executableFolder / VELMO_MODULES_FROM_BINARIES / kModuleName).lexically_normal();
}

const MidiSoundCommands& LoadCommands() {
    const fs::path path = ModulePath();
    // Kept loaded for the rest of the process, as what it plays with may still run.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        throw std::runtime_error("サウンドモジュール " + path.string() +
                                 " を読み込めません / the sound module " + path.string() +
                                 " cannot be loaded: " + ::dlerror());
    }
    auto* answer =
        reinterpret_cast<const MidiSoundCommands* (*)()>(::dlsym(module, kMidiSoundSymbol));
    if (answer == nullptr) {
        throw std::runtime_error("サウンドモジュール " + path.string() +
                                 " は Velmo のものではありません / the sound module " +
                                 path.string() + " is not Velmo's");
    }
    return *answer();
}

} // namespace

const MidiSoundCommands& MidiSoundCommandsFromModule() {
    static const MidiSoundCommands& commands = LoadCommands();
    return commands;
}

} // namespace velmo
