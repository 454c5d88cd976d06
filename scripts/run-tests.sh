#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up everything (packages, build with warnings as errors), checks the licence records and
# runs the tests (those that depend on the user's rights also as an ordinary user, when run as
# root), checks what an installation puts in place, the release tarball and the Debian packages
# built from it, then builds the fuzz targets with clang and the sanitizers and runs each briefly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
# Every file says under which licence it is, in itself or in .reuse/dep5.
(cd "$top" && reuse lint)

build_dir=${VELMO_BUILD_DIR:-$top/build}
# The parts are named, as a build folder that ./scripts/run-velmo.sh set up has them off.
VELMO_BUILD_DIR=$build_dir "$top/scripts/build.sh" -DVELMO_WARNINGS_AS_ERRORS=ON \
    -DVELMO_BUILD_GUI=ON -DVELMO_BUILD_TESTS=ON -DVELMO_BUILD_BENCH=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" \
    --timeout 600 --no-tests=error
# Root may read and write where the permissions forbid it; the tests whose outcome depends on that
# run once more as an ordinary user, from a folder that user can reach.
if [ "$(id -u)" -eq 0 ]; then
    rights_dir=$(mktemp -d)
    trap 'rm -rf "$rights_dir"' EXIT
    chmod 755 "$rights_dir"
    cp "$build_dir/tests/library/velmo_library_tests" "$build_dir/tests/app/velmo_app_tests" "$rights_dir"
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
    "${as_nobody[@]}" "$rights_dir/velmo_library_tests" --gtest_filter='*/SaveTargetTest.*'
    "${as_nobody[@]}" "$rights_dir/velmo_app_tests" --gtest_filter='*/DataFolderRuleTest.*:ToolOutputs.*'
fi
"$top/scripts/check-install.sh" "$build_dir"

fuzz_dir=${VELMO_FUZZ_BUILD_DIR:-$top/build-fuzz}
CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMO_BUILD_FUZZ=ON -DVELMO_BUILD_GUI=OFF -DVELMO_BUILD_TESTS=OFF -DVELMO_BUILD_BENCH=OFF \
    -DVELMO_WARNINGS_AS_ERRORS=ON
cmake --build "$fuzz_dir" --parallel "$(nproc)"
"$top/fuzz/smoke.sh" "$fuzz_dir" "${VELMO_FUZZ_SECONDS:-20}"
