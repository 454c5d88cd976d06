// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmo {

bool LoadQtTranslations() {
    // The application object must exist by now, as it becomes the parent that deletes the
    // translator.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without this the useless translator would linger until the application ends.
        delete translator;
        return false;
    }
    // Installing does not transfer ownership; the parent set above keeps it.
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace velmo
