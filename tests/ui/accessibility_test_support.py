# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the tests that read the real window over the accessibility bus share: the environment
that has Qt offer the window there, the wait for what happens in its own time, the report."""

import time


def accessible_window_environment(environment):
    """environment, with Qt's window on X11 and offered to the accessibility bus whether or not
    the desktop asks for it."""
    return dict(environment, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                QT_QPA_PLATFORM="xcb")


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


def report(failures):
    """Prints each failure and the outcome; the test's exit status."""
    for failure in failures:
        print("FAIL:", failure)
    print("ok" if not failures else "%d failures" % len(failures))
    return 1 if failures else 0
