# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Adds each subsystem folder below the current one that has a CMakeLists.txt, in dependency order.
function(velmo_add_subsystems)
    foreach(subsystem store library session playback ui app)
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/CMakeLists.txt)
            continue()
        endif()
        if((subsystem STREQUAL "session" OR subsystem STREQUAL "ui") AND NOT VELMO_BUILD_GUI)
            continue()
        endif()
        add_subdirectory(${subsystem})
    endforeach()
endfunction()
