#!/usr/bin/env bash
# Sets up everything (packages, build) and starts Velmo.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" -DVELMO_BUILD_TESTS=OFF -DVELMO_BUILD_BENCH=OFF
build_dir=${VELMO_BUILD_DIR:-$top/build}
if [ -x "$build_dir/src/app/velmo" ]; then
    exec "$build_dir/src/app/velmo"
fi
echo "Velmo's window is not built yet: this version has the command-line tool only:"
echo "  $build_dir/src/app/velmo-tool"
