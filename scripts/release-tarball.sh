#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the release tarball velmo-VERSION.tar.xz of the committed tree (HEAD), so that no build
# folder or stray file goes in, into OUT_DIR (default: the current folder), and prints its path.
# The same commit and SOURCE_DATE_EPOCH (default: the commit's time) give the same bytes,
# whatever the umask, the user or the time of day.
# Usage: release-tarball.sh [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out_dir=$(cd "${1:-.}" && pwd)
version=$(sed -n 's/^project(Velmo VERSION \([^ ]*\) .*/\1/p' "$top/CMakeLists.txt")
name=velmo-$version
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct HEAD)}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

git -C "$top" archive --format=tar --prefix="$name/" HEAD |
    tar -x --no-same-owner --no-same-permissions -C "$stage"
# Names in one order, one time, no owner, and modes from the committed ones (755 or 644).
tar -C "$stage" --create --format=posix --sort=name --mtime="@$epoch" --owner=0 --group=0 \
    --numeric-owner --mode=u+rw,go=u-w \
    --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime "$name" |
    xz -6 --threads=1 >"$stage/$name.tar.xz"
mv "$stage/$name.tar.xz" "$out_dir/$name.tar.xz"
echo "$out_dir/$name.tar.xz"
