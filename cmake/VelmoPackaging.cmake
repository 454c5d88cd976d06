# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder makes velmo_VERSION_ARCH.deb of what
# `cmake --install` puts in place, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VENDOR "The Velmo project")
set(CPACK_PACKAGE_CONTACT "${VELMO_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/velmo/velmo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MIDI library and player with a Japanese user interface")
# Lines of Debian's long description; CPack indents them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Velmo keeps a collection of MIDI files, each described with a title, an"
    "artist and a rating, gathers them into albums shown as a tree, selects and"
    "orders them, and plays one record (repeating) or a whole album. The whole"
    "library lives in one database file, in the user's data folder."
    "velmo-tool checks, dumps and writes the database files and looks into MIDI"
    "files.")
set(CPACK_VELMO_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/VelmoStripPackage.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the programs link; what they only open at run time is named:
# a General MIDI SoundFont to play with, the Japanese font of the window, Qt's own Japanese
# texts for its standard buttons and boxes, the desktop's opener for the help page.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fluid-soundfont-gm | sf2-soundfont-gm, fonts-ipafont-gothic, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
