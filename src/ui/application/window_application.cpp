// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application/window_application.h"

#include "playback/system_media_device.h"
#include "ui/application/application_title.h"
#include "ui/application/design_scale.h"
#include "ui/application/qt_translations.h"
#include "ui/application/window_font.h"
#include "ui/desktop/mpris_service.h"
#include "ui/pictures/pictures.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QDBusConnection>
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
    LoadQtTranslations();
}

WindowApplication::WindowApplication(const std::filesystem::path& dataFolder,
                                     const std::string& midiPort)
    : device_(MakeSystemMediaDevice(poster_, dataFolder, midiPort)),
      prompter_(nullptr, QString::fromUtf8(kApplicationTitle)),
      window_(std::make_unique<MainWindow>(prompter_, *device_, dataFolder)) {
    // Boxes shown during start-up have no window to sit on yet; later ones open over the window.
    prompter_.SetParent(window_.get());
    mpris_ = std::make_unique<MprisService>(*window_, *device_);
    // Without a session bus the desktop's media controls cannot reach the window; it runs as
    // it does anyway.
    mpris_->Register(QDBusConnection::sessionBus());
}

WindowApplication::~WindowApplication() = default;

} // namespace velmo
