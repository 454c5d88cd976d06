#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up everything (packages, build) and starts Velmo's window.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" run
"$top/scripts/build.sh" -DVELMO_BUILD_TESTS=OFF -DVELMO_BUILD_BENCH=OFF
build_dir=${VELMO_BUILD_DIR:-$top/build}
exec "$build_dir/src/app/velmo"
