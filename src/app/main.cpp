#include "app/checked_output.h"
#include "app/command_line.h"
#include "app/data_folder.h"
#include "ui/application_title.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/window_application.h"

#include <QApplication>
#include <exception>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    const velmo::CommandLine commandLine = velmo::ParseCommandLine({argv + 1, argv + argc});
    {
        velmo::CheckedOutput out(STDOUT_FILENO);
        if (const std::optional<int> status = velmo::AnswerWithoutWindow(
                commandLine, velmo::CurrentDisplayEnvironment(), out.Stream(), std::cerr)) {
            return out.Finish(*status, "velmo", std::cerr);
        }
    }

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

    velmo::WindowApplication program(dataFolder);
    program.Window().show();
    return application.exec();
}
