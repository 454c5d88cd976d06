#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up everything (packages, build with warnings as errors) and runs the tests, checks what
# an installation puts in place and builds the Debian package, then builds the fuzz targets with
# clang and the sanitizers and runs each briefly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test

build_dir=${VELMO_BUILD_DIR:-$top/build}
# The parts are named, as a build folder that ./scripts/run-velmo.sh set up has them off.
VELMO_BUILD_DIR=$build_dir "$top/scripts/build.sh" -DVELMO_WARNINGS_AS_ERRORS=ON \
    -DVELMO_BUILD_GUI=ON -DVELMO_BUILD_TESTS=ON -DVELMO_BUILD_BENCH=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" \
    --timeout 600 --no-tests=error
"$top/scripts/check-install.sh" "$build_dir"

fuzz_dir=${VELMO_FUZZ_BUILD_DIR:-$top/build-fuzz}
CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMO_BUILD_FUZZ=ON -DVELMO_BUILD_GUI=OFF -DVELMO_BUILD_TESTS=OFF -DVELMO_BUILD_BENCH=OFF \
    -DVELMO_WARNINGS_AS_ERRORS=ON
cmake --build "$fuzz_dir" --parallel "$(nproc)"
"$top/fuzz/smoke.sh" "$fuzz_dir" "${VELMO_FUZZ_SECONDS:-20}"
