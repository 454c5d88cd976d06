#include "app/data_folder.h"
#include "ui/application_title.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/window_application.h"

#include <QApplication>
#include <exception>

// The program entry: no command-line arguments are read.
int main(int argc, char** argv) {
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
