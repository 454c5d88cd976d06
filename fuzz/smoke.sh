#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target on its kept inputs (regression fixtures and seeds), then fuzzes it briefly.
# Usage: fuzz/smoke.sh BUILD_DIR SECONDS
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
seconds=$2
status=0
for target in $(find "$build_dir/fuzz" -type f -name 'fuzz_*' -perm -u+x | sort); do
    name=$(basename "$target")
    corpus_dirs=()
    for dir in "$top"/fuzz/*/"${name#fuzz_}"_corpus "$top"/fuzz/*/"${name#fuzz_}"_regressions; do
        [ -d "$dir" ] && corpus_dirs+=("$dir")
    done
    work=$(mktemp -d)
    echo "== $name (${seconds}s)"
    if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$work/" "$work" "${corpus_dirs[@]}" >"$work/log" 2>&1; then
        tail -n 40 "$work/log"
        status=1
    else
        tail -n 1 "$work/log"
    fi
done
exit $status
