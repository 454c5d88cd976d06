#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lengths of MIDI files as python3-mido gives them, to check those of velmo-tool.

  midi_lengths_against_mido.py --print FILE...      prints "PATH SECONDS" for each file
  midi_lengths_against_mido.py --tool VELMO_TOOL FILE...
      compares with "velmo-tool midi info" and exits with 1 on a difference over 1 ms
"""
import re
import subprocess
import sys

import mido


def main(argv):
    if len(argv) >= 2 and argv[0] == "--print":
        for path in argv[1:]:
            print(path, repr(mido.MidiFile(path).length))
        return 0
    if len(argv) >= 3 and argv[0] == "--tool":
        failed = 0
        for path in argv[2:]:
            expected = mido.MidiFile(path).length * 1000
            info = subprocess.run([argv[1], "midi", "info", path], capture_output=True,
                                  text=True, check=True).stdout
            ours = int(re.search(r"length: \d+:\d\d \((\d+) ms\)", info).group(1))
            ok = abs(ours - expected) <= 1
            failed += not ok
            print(f"{'ok ' if ok else 'BAD'} {path}: {ours} ms, mido {expected:.3f} ms")
        return 1 if failed else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
