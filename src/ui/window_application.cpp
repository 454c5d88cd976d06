#include "ui/window_application.h"

#include "playback/system_media_device.h"
#include "ui/application_title.h"
#include "ui/design_scale.h"
#include "ui/main_window.h"
#include "ui/pictures.h"
#include "ui/window_font.h"

#include <QApplication>
#include <QIcon>

namespace velmo {

void SetUpApplication() {
    // No display name: the window system would append it to every caption, "確認" included.
    QApplication::setApplicationName(QStringLiteral("velmo"));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopFileName));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QString::fromUtf8(kDesktopFileName), AlbumPicture()));
    // Boxes and tips speak Japanese too.
    QApplication::setFont(MakeWindowFont(DesignScale::ForScreen(nullptr)));
}

WindowApplication::WindowApplication(const std::filesystem::path& dataFolder)
    : device_(MakeSystemMediaDevice(poster_, dataFolder)),
      prompter_(nullptr, QString::fromUtf8(kApplicationTitle)),
      window_(std::make_unique<MainWindow>(prompter_, *device_, dataFolder)) {
    // Boxes shown during start-up have no window to sit on yet; later ones open over the window.
    prompter_.SetParent(window_.get());
}

WindowApplication::~WindowApplication() = default;

} // namespace velmo
