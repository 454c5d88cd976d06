// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/application/qt_notice_poster.h"
#include "ui/dialogs/qt_prompter.h"

#include <filesystem>
#include <memory>
#include <string>

namespace velmo {

class MediaDevice;
class MainWindow;
class MprisService;

inline constexpr const char* kDesktopFileName = "io.github.velmo.Velmo";

// The application's names, title, icon, font and Qt's Japanese texts, set once before any window
// is made.
void SetUpApplication();

// The running program: the desktop's boxes and dialogs, the media device (FluidSynth, whose
// SoundFont loads in the background, or the MIDI port chosen), the main window over the data folder
// and its media controls on the session bus. Destroyed in the reverse order, so that no notice
// reaches a window or device that is gone.
class WindowApplication {
public:
    // midiPort: jack:CLIENT:PORT or alsa:CLIENT:PORT; empty for the built-in synthesizer.
    explicit WindowApplication(const std::filesystem::path& dataFolder,
                               const std::string& midiPort = {});
    ~WindowApplication();
    WindowApplication(const WindowApplication&) = delete;
    WindowApplication& operator=(const WindowApplication&) = delete;

    MainWindow& Window() const { return *window_; }

private:
    QtNoticePoster poster_;
    std::unique_ptr<MediaDevice> device_;
    QtPrompter prompter_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<MprisService> mpris_;
};

} // namespace velmo
