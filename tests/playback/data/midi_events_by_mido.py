#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The messages of a MIDI file as python3-mido reads them, to check what Velmo sends a port.

  midi_events_by_mido.py FILE   prints "MICROSECONDS HEX-BYTES" for each channel and system
                                exclusive message, in the order of play
"""
import sys

import mido


def main(argv):
    seconds = 0.0
    for message in mido.MidiFile(argv[0]):
        seconds += message.time
        if not message.is_meta:
            print(round(seconds * 1e6), bytes(message.bytes()).hex())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
