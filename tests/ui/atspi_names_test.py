#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the real window as a screen reader does, over AT-SPI: every control of the main window
and of each box and dialog has a name, every button can take the focus, and while a dialog is
open a press on the main window's buttons opens nothing more.

Usage: atspi_names_test.py VELMO MIDI_FILE, on an X server and a private session bus of its own
(xvfb-run ... dbus-run-session -- ...). The program is copied into a temporary folder, which then
holds its database and library folder."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

from accessibility_test_support import accessible_window_environment, report, wait_for

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
}
BUTTON_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON}
VIEW_ROLES = {pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE}

failures = []


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "velmo":
            return app
    return None


def windows(app):
    return [app.getChildAtIndex(index) for index in range(app.childCount)]


def window_named(app, name):
    for window in windows(app):
        if window.name == name:
            return window
    return None


def controls(node):
    """The shown controls below node; a view's entries are its own business."""
    state = node.getState()
    if not state.contains(pyatspi.STATE_SHOWING):
        return
    if node.getRole() in CONTROL_ROLES:
        yield node
    if node.getRole() in VIEW_ROLES:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from controls(child)


def check_window(window, where):
    found = 0
    for control in controls(window):
        found += 1
        label = "%s: %s" % (where, control.getRoleName())
        if not control.name.strip():
            failures.append(label + " has no name")
        if control.getRole() in BUTTON_ROLES and \
                not control.getState().contains(pyatspi.STATE_FOCUSABLE):
            failures.append("%s '%s' cannot take the focus" % (label, control.name))
    if found == 0:
        failures.append(where + ": no controls found")
    return found


def button(window, name, description=None):
    for control in controls(window):
        if control.getRole() in BUTTON_ROLES and control.name == name and \
                (description is None or control.description == description):
            return control
    raise SystemExit("no button '%s' in %s" % (name, window.name))


def press(control):
    action = control.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == "Press":
            action.doAction(index)
            return
    action.doAction(0)


def press_later(window, name, description=None):
    """Presses from another process: Qt answers a press only once the command has run, and a
    command that opens a dialog runs until the dialog is closed."""
    return subprocess.Popen([sys.executable, __file__, "--press", window, name, description or ""])


def press_in_window(window_name, name, description):
    app = wait_for(application, "velmo")
    press(button(wait_for(lambda: window_named(app, window_name), window_name), name,
                 description or None))


def main():
    if sys.argv[1] == "--press":
        press_in_window(*sys.argv[2:5])
        return 0
    velmo, midi_file = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="velmo-atspi-")
    program = os.path.join(folder, "velmo")
    shutil.copy(velmo, program)
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    window_program = subprocess.Popen([program, midi_file],
                                      env=accessible_window_environment(os.environ))
    pressers = []
    try:
        app = wait_for(application, "velmo on the accessibility bus", 20)
        main_window = wait_for(lambda: window_named(app, "\u3000Velmo"), "the main window")
        check_window(main_window, "main window")

        records = wait_for(
            lambda: next((c for c in controls(main_window) if c.getRole() == pyatspi.ROLE_LIST
                          and c.childCount > 0), None), "the added record")
        if records.name != "アイコンボックス":
            failures.append("record list named '%s'" % records.name)
        entry = records.getChildAtIndex(0)
        if entry.description != "評価：普通":
            failures.append("record entry described as '%s'" % entry.description)
        # Qt gives its views a table interface to select with.
        records.queryTable().addRowSelection(0)

        # Each dialog or box: its controls, a press on the main window while it is open, and
        # its cancelling button.
        dialogs = [
            ("プロパティ", "アイコンボックス", "データのプロパティ", "キャンセル"),
            ("検索", None, "選択", "キャンセル"),
            ("並べ替え", None, "並べ替え", "Cancel"),
            ("アルバムの作成", None, "New", "ｷｬﾝｾﾙ"),
            ("著作権", None, None, "OK"),
        ]
        for opener, side, caption, closer in dialogs:
            before = len(windows(app))
            pressers.append(press_later(main_window.name, opener, side))
            dialog = wait_for(
                lambda: len(windows(app)) > before and windows(app)[-1], "the dialog of " + opener)
            if caption is not None and dialog.name != caption:
                failures.append("%s opened '%s'" % (opener, dialog.name))
            check_window(dialog, dialog.name or opener)
            pressers.append(press_later(main_window.name, "並べ替え"))
            pressers.append(press_later(main_window.name, "MIDIファイルの追加"))
            time.sleep(1.0)
            if len(windows(app)) != before + 1:
                failures.append("a press on the main window reached it while '%s' was open"
                                % dialog.name)
            press(button(dialog, closer))
            wait_for(lambda: len(windows(app)) == before, "the dialog of %s to close" % opener)
    finally:
        for presser in pressers:
            presser.kill()
            presser.wait()
        window_program.terminate()
        window_program.wait(timeout=20)
        launcher.terminate()
        launcher.wait(timeout=10)
        shutil.rmtree(folder, ignore_errors=True)

    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
