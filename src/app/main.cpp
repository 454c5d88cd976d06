// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/checked_output.h"
#include "app/command_line.h"
#include "app/data_folder.h"
#include "app/display_loss.h"
#include "app/file_arguments.h"
#include "app/single_instance.h"
#include "app/termination_signals.h"
#include "library/database_lifecycle.h"
#include "ui/application/application_title.h"
#include "ui/application/window_application.h"
#include "ui/desktop/launch_feedback.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <cstdio>
#include <exception>
#include <iostream>
#include <unistd.h>
#include <utility>

namespace {

// Another process holds the data folder's lock and took nothing: this start touches no file.
int ReportNoAnswer(const std::filesystem::path& dataFolder) {
    const QString message =
        QStringLiteral("データフォルダ %1 は、応答しない別の Velmo が使用中です。")
            .arg(QString::fromStdString(dataFolder.string()));
    std::fprintf(stderr, "velmo: %s\n", message.toUtf8().constData());
    velmo::ShowPlainMessage(nullptr, QString::fromUtf8(velmo::kApplicationTitle), message);
    return 1;
}

} // namespace

// The program entry. The arguments that are no option are files to add and play.
int main(int argc, char** argv) {
    const velmo::CommandLine commandLine = velmo::ParseCommandLine({argv + 1, argv + argc});
    {
        velmo::CheckedOutput out(STDOUT_FILENO);
        if (const std::optional<int> status = velmo::AnswerWithoutWindow(
                commandLine, velmo::CurrentDisplayEnvironment(), out.Stream(), std::cerr)) {
            return out.Finish(*status, "velmo", std::cerr);
        }
    }

    const velmo::LaunchTokens launch = velmo::LaunchTokensFromEnvironment();
    QApplication application(argc, argv);
    velmo::SetUpApplication();

    std::filesystem::path dataFolder;
    try {
        dataFolder = velmo::DataFolder();
    } catch (const std::exception& error) {
        // The window still opens; it reports that it cannot keep a library there.
        velmo::ShowErrorBox(nullptr, QString::fromUtf8(velmo::kApplicationTitle),
                            QString::fromUtf8(error.what()));
        dataFolder = velmo::ExecutableFolder();
    }
    const QStringList files = velmo::FileArguments(commandLine.files);

    velmo::SingleInstance instance(dataFolder);
    switch (instance.Start(files, launch)) {
    case velmo::SingleInstance::Outcome::HandedOver:
        return 0;
    case velmo::SingleInstance::Outcome::NoAnswer:
        return ReportNoAnswer(dataFolder);
    case velmo::SingleInstance::Outcome::Primary:
        // No other window saves into this folder now.
        velmo::RemoveLeftoverSaves(dataFolder);
        break;
    case velmo::SingleInstance::Outcome::Unguarded:
        break;
    }

    velmo::WindowApplication program(dataFolder, velmo::ChosenMidiPort(commandLine));
    velmo::MainWindow& window = program.Window();
    bool ending = false;
    instance.OnRequest = [&](const QStringList& handedOver, const velmo::LaunchTokens& later) {
        // A window that has closed would lose the files: the later start waits for the lock.
        if (ending || !window.isVisible()) {
            return false;
        }
        velmo::TakeOverLaunch(window, later);
        window.RaiseWindow();
        window.OpenFiles(handedOver);
        return true;
    };
    const velmo::TerminationSignals endRequests([&](int) {
        if (std::exchange(ending, true)) {
            return;
        }
        instance.StopListening();
        int status = 0;
        if (const std::optional<std::string> failure = window.CloseForShutdown()) {
            std::fprintf(stderr, "velmo: %s\n", failure->c_str());
            status = 1;
        }
        // Ends every event loop, those of open boxes too.
        QCoreApplication::exit(status);
    });

    // Without its display the process ends at once: what is not saved yet is saved first, and
    // the data folder is given up.
    const velmo::DisplayLoss displayLoss([&] {
        if (std::exchange(ending, true)) {
            return;
        }
        if (const std::optional<std::string> failure = window.SaveBeforeLostDisplay()) {
            std::fprintf(stderr, "velmo: %s\n", failure->c_str());
        }
        instance.ReleaseLock();
    });

    window.show();
    instance.ListenWhileOpen(window);
    window.OpenFiles(files);
    return application.exec();
}
