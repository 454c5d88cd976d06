// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/prompter.h"
#include "ui/window/main_window.h"

#include <QFileInfo>
#include <QStandardPaths>

// Help, the volume control and About.

namespace velmo {

namespace {

struct ProgramCommand {
    const char* program;
    QStringList arguments;
};

// The desktops' own volume controls, tried in this order: GNOME's sound settings, KDE's audio
// settings (Plasma 6 and 5), then the PulseAudio mixers that other desktops install.
const std::vector<ProgramCommand>& VolumeControls() {
    static const std::vector<ProgramCommand> controls{
        {"gnome-control-center", {QStringLiteral("sound")}},
        {"systemsettings", {QStringLiteral("kcm_pulseaudio")}},
        {"systemsettings5", {QStringLiteral("kcm_pulseaudio")}},
        {"pavucontrol", {}},
        {"pavucontrol-qt", {}},
    };
    return controls;
}

} // namespace

void MainWindow::ShowHelp() {
    // Opened with the desktop's opener, as its other programs' help is. A missing page is not
    // reported; a missing opener is, with the page's place, so that it can be opened by hand.
    if (HelpFile.isEmpty() || !QFileInfo(HelpFile).isFile()) {
        return;
    }
    if (!StartProgram(QStringLiteral("xdg-open"), {HelpFile})) {
        prompter_.ShowMessage("ヘルプを開くプログラムが見つかりません。\n"
                              "xdg-utils とウェブブラウザーをインストールしてください。\n"
                              "ヘルプのページ: " +
                              HelpFile.toStdString());
    }
}

void MainWindow::OpenVolumeControl() {
    for (const ProgramCommand& control : VolumeControls()) {
        const QString program = QStandardPaths::findExecutable(QString::fromUtf8(control.program));
        if (!program.isEmpty() && StartProgram(program, control.arguments)) {
            return;
        }
    }
    prompter_.ShowMessage("音量を調節するプログラムが見つかりません。\n"
                          "GNOME の設定、KDE のシステム設定、pavucontrol のどれかを"
                          "インストールしてください。");
}

void MainWindow::ShowAbout() {
    prompter_.ShowMessage("Razo Dazudud Odudivod\n"
                          "Velmo Ver 2.0\n"
                          "MIDI ファイルのライブラリとプレーヤー\n"
                          "C++20、Qt 6 Widgets、FluidSynth、ICU で作られています\n"
                          "音源は General MIDI の SoundFont です");
}

} // namespace velmo
