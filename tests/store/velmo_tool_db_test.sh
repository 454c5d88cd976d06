#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs velmo-tool db check, dump and copy on the one-record database and on damaged copies, and
# copies each database the database fuzzer keeps twice.
# Usage: velmo_tool_db_test.sh VELMO_TOOL FIXTURE_DIR FUZZ_INPUT_DIR...
set -uo pipefail
tool=$1
fixtures=$2
shift 2
fuzz_inputs=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../shell_expect.sh"

database=$fixtures/one_record_one_album.dfm
head -c 300 "$database" >"$work/cut.dfm"
printf 'not a database' >"$work/text.dfm"

out=$("$tool" db check "$database" 2>&1); rc=$?
expect "check output" "ok records=1 albums=1 entries=1" "$out"
expect "check status" 0 "$rc"

# Each names the file, and what is wrong in Japanese and in English.
for damaged in "cut.dfm:velmo-tool: $work/cut.dfm: ｽﾄﾘｰﾑからの読み込みｴﾗｰ / $work/cut.dfm: the file ends too early" \
    "text.dfm:velmo-tool: $work/text.dfm: 不正なｽﾄﾘｰﾑ ﾌｫｰﾏｯﾄ / $work/text.dfm: not a Velmo database (invalid stream format)" \
    "missing.dfm:velmo-tool: ﾌｧｲﾙ $work/missing.dfm は開けません / cannot open $work/missing.dfm: No such file or directory"; do
    file=${damaged%%:*}
    message=${damaged#*:}
    out=$("$tool" db check "$work/$file" 2>&1); rc=$?
    expect "check $file message" "$message" "$out"
    expect "check $file status" 1 "$rc"
done

"$tool" db dump "$database" >"$work/dump.json"; rc=$?
expect "dump status" 0 "$rc"
summary=$(python3 - "$work/dump.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
record = d["vessels"][0]["items"][0]
album = d["vessels"][1]["items"][0]
print(d["name"], d["tag"], d["height"], [v["name"] for v in d["vessels"]],
      record["caption"], record["tag"], record["checked"], record["id"],
      [(t["name"], t["lines"]) for t in record["texts"]], record["binaries"],
      album["template"], [e["id"] for e in album["children"]], d["vessels"][2]["publishedId"])
PY
)
expect "dump content" "VelmoMidiContainer 19 0 ['SourceVessel', 'UserVessel', 'TemplateVessel'] a.mid 1 True 1 [('File', ['a.mid']), ('Artist', ['???'])] [] Album [1] 1" "$summary"

"$tool" db copy "$database" "$work/copy.dfm"; rc=$?
expect "copy status" 0 "$rc"
cmp -s "$database" "$work/copy.dfm"
expect "copy is byte for byte" 0 $?

out=$("$tool" db copy "$work/cut.dfm" "$work/never.dfm" 2>&1); rc=$?
expect "copy of a damaged file status" 1 "$rc"
expect "copy of a damaged file writes nothing" "no" "$([ -e "$work/never.dfm" ] && echo yes || echo no)"

# The saved bytes of unchanged data do not depend on how often they were saved.
for input in $(find "${fuzz_inputs[@]}" -type f | sort); do
    "$tool" db check "$input" >/dev/null 2>&1 || continue
    "$tool" db copy --force "$input" "$work/first.dfm" && "$tool" db copy --force "$work/first.dfm" "$work/second.dfm"
    cmp -s "$work/first.dfm" "$work/second.dfm"
    same=$?
    expect "a copy of the copy of ${input##*/} is byte for byte" 0 "$same"
done

"$tool" db frobnicate >/dev/null 2>&1; rc=$?
expect "unknown command status" 2 "$rc"
"$tool" db check >/dev/null 2>&1; rc=$?
expect "missing argument status" 2 "$rc"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
