#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sources the bash completions of velmo-tool and velmo in a plain bash, as a shell would, and
# checks what they offer at each place of a command line.
# Usage: bash_completion_test.sh COMPLETION_DIR MIDI_DATA_DIR
set -uo pipefail
completions=$1
midi_data=$2
source "$(dirname "${BASH_SOURCE[0]}")/../shell_expect.sh"

offered() { # function, words of the line (the last one being completed)...
    local function=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    "$function"
    echo "${COMPREPLY[*]}"
}

source "$completions/velmo-tool.bash"
source "$completions/velmo.bash"
expect "velmo-tool is completed" "complete -o default -o filenames -F _velmo_tool velmo-tool" \
    "$(complete -p velmo-tool)"
expect "velmo is completed" "complete -o filenames -F _velmo velmo" "$(complete -p velmo)"

while IFS='|' read -r line expected; do
    read -ra words <<<"$line"
    [[ $line == *' ' ]] && words+=("")
    expect "velmo-tool ${words[*]}" "$expected" "$(offered _velmo_tool velmo-tool "${words[@]}")"
done <<'CASES'
 |db midi --help --version
d|db
db |check dump copy new --help
db c|check copy
midi |info render play ports --help
midi p|play ports
midi play a.mid -|--port --help
midi play --port |
db check -|--help
db copy --|--force --help
db copy IN OUT --f|--force
midi render -|--force --soundfont --help
midi info --|--help
db check FILE|
CASES

cd "$midi_data" || exit 1
expect "velmo offers MIDI files" "ultimate_run.mid" "$(offered _velmo velmo ult)"
expect "velmo offers its options" "--help" "$(offered _velmo velmo --h)"
expect "velmo offers --midi-port" "--midi-port" "$(offered _velmo velmo --mi)"
expect "velmo offers no file after --midi-port" "" "$(offered _velmo velmo --midi-port ult)"
expect "velmo offers platforms" "offscreen" "$(offered _velmo velmo -platform off)"
expect "velmo-tool offers SoundFonts after --soundfont" "" \
    "$(offered _velmo_tool velmo-tool midi render --soundfont ult)"

echo "completion checks: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
