#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages velmo and velmo-dbgsym as a maintainer would: from the release
# tarball of the committed tree, with dpkg-buildpackage in a scratch folder (it writes beside the
# source), under umask 002 so that no permission may come from the umask. Puts the packages,
# their .changes and .buildinfo into OUT_DIR (default: out/) and the build's log into
# OUT_DIR/dpkg-buildpackage.log.
# Usage: build-deb.sh [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out_dir=${1:-$top/out}
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

tarball=$("$top/scripts/release-tarball.sh" "$scratch")
name=$(basename "$tarball" .tar.xz)
cp "$tarball" "$scratch/velmo_${name#velmo-}.orig.tar.xz"
tar -xJf "$tarball" -C "$scratch"
log=$out_dir/dpkg-buildpackage.log
if ! (cd "$scratch/$name" && umask 002 && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$log" 2>&1; then
    tail -n 100 "$log" >&2
    echo "$0: dpkg-buildpackage failed; its log is $log" >&2
    exit 1
fi
mv "$scratch"/*.deb "$scratch"/*.changes "$scratch"/*.buildinfo "$out_dir"
ls "$out_dir"/*.deb
