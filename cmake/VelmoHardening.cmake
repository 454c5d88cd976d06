# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening, as dpkg-buildflags gives it with every feature on: fortified functions,
# a strong stack protector, format checks, read-only relocations bound at start (PIE is the
# compiler's default). Optimisation and debugging information are left to the build type.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
    return()
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*)$")
    if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
    elseif(kind STREQUAL "CPPFLAGS")
        # The C library's fortified functions need an optimised build; without one they warn.
        add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${flags}>")
    else()
        add_compile_options(${flags})
    endif()
endforeach()
