# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Waiting for what the window, its accessibility bus or a helper server does in its own time."""

import time


def wait_for(condition, what, seconds=10.0):
    """The first true answer of condition, asked every tenth of a second; after seconds without
    one, ends the test with what it waited for."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit("timed out waiting for " + what)
