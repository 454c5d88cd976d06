#include "ui/main_window.h"
#include "ui/prompter.h"
#include "ui/shell_commands.h"

#include <QFileInfo>

// Help, the volume control and About.

namespace velmo {

void MainWindow::ShowHelp() {
    // The desktop's opener looks for the file in the working directory. Some openers put up a
    // message of their own for a missing file, so a missing file starts none; a missing opener
    // is not reported either.
    const QString helpFile = QStringLiteral("VELMO.HLP");
    if (QFileInfo(helpFile).isFile()) {
        StartProgram(QStringLiteral("xdg-open"), {helpFile});
    }
}

void MainWindow::OpenVolumeControl() {
    const QString mixer =
        FirstProgramOnPath({QStringLiteral("pavucontrol"), QStringLiteral("pavucontrol-qt")});
    if (!mixer.isEmpty()) {
        StartProgram(mixer, {});
    }
}

void MainWindow::ShowAbout() {
    prompter_.ShowMessage("Razo Dazudud Odudivod\n"
                          "Velmo Ver 2.0\n"
                          "MIDI ファイルのライブラリとプレーヤー\n"
                          "C++20、Qt 6 Widgets、FluidSynth、ICU で作られています\n"
                          "音源は General MIDI の SoundFont です");
}

} // namespace velmo
