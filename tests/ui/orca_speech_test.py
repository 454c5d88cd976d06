#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the screen reader Orca over the real window and checks what it says: the keyboard walks
through every control of the main window, the album tree and the record list with the arrows,
each dialog and box, and the pop-up menu, and each stop must be spoken with its own name, never
as the key alone.

Usage: orca_speech_test.py VELMO MIDI_FILE..., on an X server of its own (xvfb-run -a ...). The
test starts everything else privately in a temporary folder: a session bus, the accessibility
bus, openbox, PulseAudio with a null sink (so no sound card is needed), speech-dispatcher with
espeak-ng, and Orca, whose debug log gives what it speaks. With --show it prints what was said
at each step."""

import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from accessibility_test_support import accessible_window_environment, report, wait_for

SETTLE_SECONDS = 0.9
SERVER_START_SECONDS = 20.0


class Session:
    """The private desktop the window and Orca run in; stopped in reverse order."""

    def __init__(self, velmo):
        self.folder = tempfile.mkdtemp(prefix="velmo-orca-")
        self.processes = []
        run = self.path("run")
        os.makedirs(run, mode=0o700)
        self.environment = dict(
            os.environ, HOME=self.path("home"), XDG_RUNTIME_DIR=run,
            XDG_CONFIG_HOME=self.path("config"), XDG_DATA_HOME=self.path("data"),
            XDG_CACHE_HOME=self.path("cache"), GSETTINGS_BACKEND="memory",
            PULSE_RUNTIME_PATH=os.path.join(run, "pulse"),
            PULSE_SERVER="unix:" + os.path.join(run, "pulse", "native"),
            SPEECHD_ADDRESS="unix_socket:" + os.path.join(run, "speechd.sock"),
            LANG="C.UTF-8", LC_ALL="C.UTF-8", NO_AT_BRIDGE="0")
        for folder in ("home", "config", "data", "cache", "program"):
            os.makedirs(self.path(folder))
        self.program = self.path("program", "velmo")
        shutil.copy(velmo, self.program)
        self.orca_log = self.path("orca.log")

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def start(self, arguments, **options):
        process = subprocess.Popen(arguments, env=options.pop("env", self.environment),
                                   stdout=subprocess.DEVNULL, stderr=options.pop("stderr", None),
                                   **options)
        self.processes.append(process)
        return process

    def start_desktop(self):
        bus = subprocess.run(
            ["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
            env=self.environment, capture_output=True, text=True, check=True).stdout.split()
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        self.bus_pid = int(bus[1])
        self.start(["openbox", "--sm-disable"], stderr=subprocess.DEVNULL)
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        pulse = os.path.join(self.environment["PULSE_RUNTIME_PATH"], "native")
        self.start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--disable-shm=yes", "-L", "module-native-protocol-unix socket=" + pulse,
                    "-L", "module-null-sink"], stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(pulse), "PulseAudio", SERVER_START_SECONDS)
        self.start_speech()

    def start_speech(self):
        configuration = self.path("speechd")
        os.makedirs(os.path.join(configuration, "modules"))
        os.makedirs(self.path("speechd-log"))
        with open(os.path.join(configuration, "speechd.conf"), "w") as conf:
            conf.write('LogDir "%s"\nAudioOutputMethod "pulse"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                       'DefaultModule espeak-ng\n' % self.path("speechd-log"))
        open(os.path.join(configuration, "modules", "espeak-ng.conf"), "w").close()
        socket = self.environment["SPEECHD_ADDRESS"].split(":", 1)[1]
        self.start(["speech-dispatcher", "--run-single", "--timeout", "0",
                    "--communication-method", "unix_socket", "--socket-path", socket,
                    "--config-dir", configuration], stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(socket), "speech-dispatcher", SERVER_START_SECONDS)

    def start_orca(self):
        # Orca itself, without the command's check for other Orcas of the same user, which
        # refuses to start beside another test's (or kills it, with --replace).
        self.orca = self.start([sys.executable, "-c", ORCA_LAUNCH, self.path("orca"),
                                self.orca_log], stderr=subprocess.DEVNULL)

    def start_velmo(self, files):
        self.velmo = self.start([self.program] + files,
                                env=accessible_window_environment(self.environment))

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if getattr(self, "bus_pid", None):
            os.kill(self.bus_pid, signal.SIGTERM)

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


ORCA_LAUNCH = """
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[2], "w")
from orca import orca
manager = orca.getSettingsManager()
manager.activate(sys.argv[1], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""


SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?\s*(?:\{.*\})?$",
                    re.S)
STAMPED = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
# Orca indents the further lines of a message by the width of its time stamp.
CONTINUED = " " * 18


PRESSED = re.compile(r"^KEYBOARD_EVENT:  type=ATSPI_KEY_PRESSED_EVENT\n"
                     r".*^\s*event_string=\((.*?)\)\n.*^\s*time=([\d.]+)", re.S | re.M)


def log_messages(log):
    """The log's messages, each with its further lines."""
    messages = []
    with open(log, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if STAMPED.match(line) or line.startswith("KEYBOARD_EVENT:"):
                messages.append(line)
            elif messages and line.startswith(" "):
                stripped = line[len(CONTINUED):] if line.startswith(CONTINUED) else line
                messages[-1] += "\n" + stripped
    return messages


def matching(messages, pattern):
    """The matches of pattern at the start of the messages, in order."""
    return [match for match in map(pattern.match, messages) if match]


def keys_pressed(messages):
    """The keys Orca was told of, as (seconds since midnight, key name), in order."""
    return [(seconds_since_midnight(datetime.datetime.fromtimestamp(float(match.group(2)))),
             match.group(1)) for match in matching(messages, PRESSED)]


def spoken(messages):
    """What Orca said, as (seconds since midnight, text), in order."""
    return [(int(hours) * 3600 + int(minutes) * 60 + float(seconds), text)
            for hours, minutes, seconds, text in
            (match.groups() for match in matching(messages, SPEECH))]


def seconds_since_midnight(at):
    return at.hour * 3600 + at.minute * 60 + at.second + at.microsecond / 1e6


def seconds_of_day():
    return seconds_since_midnight(datetime.datetime.now())


# The name Orca gives the first key xdotool presses for a step.
FIRST_KEYS = {"ctrl": "Control_L", "shift": "Shift_L"}


class Walk:
    """Keys sent one step at a time; what Orca said is read afterwards from its log, by time."""

    def __init__(self, session):
        self.session = session
        self.steps = []

    def key(self, keys, expected, what, settle=SETTLE_SECONDS, check=True):
        """Sends keys (xdotool's names, a space between presses); what Orca says afterwards
        must hold every piece of expected and, when check is set, more than the keys' names."""
        self.steps.append((seconds_of_day(), keys, expected if check else None, what))
        if not keys:
            return
        subprocess.run(["xdotool", "key", "--clearmodifiers"] + keys.split(),
                       env=self.session.environment, check=True)
        time.sleep(settle)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "50", text],
                       env=self.session.environment, check=True)
        time.sleep(SETTLE_SECONDS)

    def said_at_each_step(self, messages):
        """What was said from each step's first key, as Orca got it, to the next step's: so a
        slow answer still counts for its own step."""
        said = spoken(messages)
        pressed = keys_pressed(messages)
        starts = []
        for sent, keys, _, _ in self.steps:
            first = FIRST_KEYS.get(keys.split("+")[0], keys.split("+")[0]) if keys else None
            got = next((index for index, (at, name) in enumerate(pressed)
                        if at >= sent - 0.05 and name.lower() == (first or "").lower()), None)
            starts.append(pressed[got][0] if got is not None else sent)
            if got is not None:
                pressed = pressed[got + 1:]
        ends = starts[1:] + [float("inf")]
        for (_, keys, expected, what), start, end in zip(self.steps, starts, ends):
            yield keys, expected, what, [text for at, text in said if start <= at < end]


# The Tab stops of the main window in their order, each with the side it belongs to.
ALBUM_SIDE, RECORD_SIDE = "アルバムリスト", "アイコンボックス"
TAB_STOPS = [
    ("アルバムの作成", ALBUM_SIDE), ("すべてを表示", ALBUM_SIDE), ("プロパティ", ALBUM_SIDE),
    ("削除", ALBUM_SIDE), ("すべてを開く", ALBUM_SIDE), ("すべてを閉じる", ALBUM_SIDE),
    ("MIDIファイルの追加", RECORD_SIDE), ("検索", RECORD_SIDE), ("すべてを表示", RECORD_SIDE),
    ("プロパティ", RECORD_SIDE), ("削除", RECORD_SIDE), ("アルバム検索", RECORD_SIDE),
    ("並べ替え", RECORD_SIDE), ("アルバムリスト", None), ("アイコンボックス", None),
    ("再生", ALBUM_SIDE), ("一時停止", ALBUM_SIDE), ("停止", ALBUM_SIDE), ("前の曲", ALBUM_SIDE),
    ("次の曲", ALBUM_SIDE), ("上へ移動", ALBUM_SIDE), ("下へ移動", ALBUM_SIDE),
    ("再生", RECORD_SIDE), ("一時停止", RECORD_SIDE), ("停止", RECORD_SIDE),
    ("ボリューム", None), ("ヘルプ", None), ("著作権", None),
]


def walk_through_window(walk):
    """The walk a new user makes: every Tab stop, the views with the arrows, each dialog and box
    and the pop-up menu."""
    for index in range(1, len(TAB_STOPS) + 1):
        name, side = TAB_STOPS[index % len(TAB_STOPS)]
        role = {ALBUM_SIDE: "tree", RECORD_SIDE: "List"}.get(name, "push button")
        walk.key("Tab", [name, role] + ([side] if side else []), "Tab to " + name)
    for _ in range(14):
        walk.key("Tab", [], "on towards the record list")
    walk.key("Right", ["train_filled_with_cash.mid", "評価：普通"], "the next record")
    walk.key("shift+F10", ["再生", "return"], "the record list's pop-up menu")
    walk.key("Down", ["削除"], "the menu's next item")
    walk.key("Escape", ["train_filled_with_cash.mid"], "the menu closed")

    walk.key("ctrl+n", ["New", "dialog", "アルバムタイトル", "text"], "the new album box")
    walk.type("A1")
    walk.key("Tab", ["OK", "push button"], "the box's OK")
    walk.key("Return", ["アイコンボックス", "train_filled_with_cash.mid"],
             "the box closed, the focus back")
    walk.key("ctrl+c", [], "the record copied", check=False)
    walk.key("shift+Tab", ["アルバムリスト", "tree", "A1"], "the album tree")
    walk.key("space", [], "the album selected", check=False)
    walk.key("ctrl+v", ["A1", "collapsed"], "the record put into the album")
    walk.key("Right", ["expanded"], "the album expanded")
    walk.key("Down", ["train_filled_with_cash.mid", "評価：普通"], "the album's entry")
    walk.key("Left", ["A1"], "back on the album")
    walk.key("Left", ["collapsed"], "the album collapsed")
    walk.key("Tab", ["アイコンボックス", "train_filled_with_cash.mid"], "the record list again")

    walk.key("ctrl+f", ["選択", "dialog", "選択 push button"], "the selection dialog")
    for name, role in [("キャンセル", "push button"), ("アーティスト", "text"),
                       ("タイトル", "text"), ("良い", "check box"), ("普通", "check box"),
                       ("悪い", "check box")]:
        walk.key("Tab", [name, role], "the selection dialog's " + name)
    walk.key("space", ["not checked"], "a rating released")
    walk.key("Tab", ["選択", "push button"], "the selection dialog's first button again")
    walk.key("Tab", ["キャンセル", "push button"], "the selection dialog's cancel button")
    walk.key("space", ["アイコンボックス"], "the selection dialog cancelled, the focus back")

    walk.key("Down", ["ultimate_run.mid"], "the record below")
    walk.key("F2", ["データのプロパティ", "dialog", "OK push button"], "the properties dialog")
    walk.key("Tab", ["キャンセル", "push button"], "the properties dialog's cancel button")
    walk.key("Tab", ["タイトル", "ultimate_run.mid"], "the title, read whole")
    walk.key("Tab", ["アーティスト", "text"], "the artist")
    walk.key("Tab", ["評価", "良い", "radio button", "not selected"], "the first face")
    walk.key("Right", ["普通", "selected radio button"], "the next face chosen")
    walk.key("Tab", ["悪い", "radio button", "not selected"], "the last face")
    walk.key("space", ["selected"], "the last face chosen")
    walk.key("Tab", ["OK", "push button"], "the properties dialog's OK button again")
    walk.key("Tab", ["キャンセル", "push button"], "the properties dialog's cancel button")
    walk.key("space", ["アイコンボックス", "ultimate_run.mid"],
             "the properties dialog cancelled, the focus back")

    walk.key("Delete", ["確認", "ultimate_run.mid\n削除してよろしいですか?", "push button"],
             "the delete question")
    walk.key("Tab", ["push button"], "the question's other button")
    walk.key("Escape", ["アイコンボックス"], "the question answered no, the focus back")

    walk.key("Insert+KP_Enter Insert+KP_Enter",
             ["statusbar", "経過時間", "長さ", "曲名", "表示中のMIDIファイル 3",
              "MIDIファイルの総数 3"], "the status bar read")

    walk.key("shift+Tab", ["アルバムリスト"], "back to the album tree")
    walk.key("shift+Tab", ["並べ替え", "push button"], "back to the sort button")
    walk.key("space", ["並べ替え", "dialog", "OK push button"], "the sort dialog")
    walk.key("Tab", ["Cancel", "push button"], "the sort dialog's cancel button")
    walk.key("Tab", ["並べ替えの順序", "昇順", "selected radio button"], "the direction")
    walk.key("Tab", ["並べ替えの基準", "タイトル", "selected radio button"], "the sort key")
    walk.key("Down", ["評価", "selected radio button"], "the next sort key")
    walk.key("Tab", ["OK", "push button"], "the sort dialog's OK button again")
    walk.key("Tab", ["Cancel", "push button"], "the sort dialog's cancel button")
    walk.key("space", ["並べ替え", "push button"], "the sort dialog cancelled, the focus back")


# How Orca echoes keys; a step that says no more than these was spoken as the key alone.
KEY_ECHOES = {"tab", "left shift", "shift", "left control", "control", "return", "space",
              "escape", "delete", "down", "up", "left", "right", "f2", "f10", "insert", "enter"}


def check_step(keys, expected, what, texts):
    if expected is None:
        return []
    said = " ".join(texts)
    failures = []
    if all(text.strip().lower() in KEY_ECHOES or not text.strip() for text in texts):
        failures.append("%s (%s): spoken as the key alone: %r" % (what, keys or "no key", said))
    for piece in expected:
        if piece and piece not in said:
            failures.append("%s (%s): %r not said in %r" % (what, keys or "no key", piece, said))
    return failures


def main():
    show = "--show" in sys.argv
    arguments = [argument for argument in sys.argv[1:] if argument != "--show"]
    velmo, files = arguments[0], arguments[1:]
    session = Session(velmo)
    failures = []
    try:
        session.start_desktop()
        session.start_orca()
        time.sleep(4)
        walk = Walk(session)
        walk.key("", ["Velmo", "frame"], "the window shown")
        session.start_velmo(files)
        subprocess.run(["xdotool", "search", "--sync", "--name", "Velmo"],
                       env=session.environment, check=True, stdout=subprocess.DEVNULL)
        time.sleep(3)
        walk_through_window(walk)
        session.stop()
        for keys, expected, what, texts in walk.said_at_each_step(log_messages(session.orca_log)):
            if show:
                print("%-20s %s" % (what, " | ".join(texts)))
            failures.extend(check_step(keys, expected, what, texts))
    finally:
        session.stop()
        if not show:
            session.remove()
        else:
            print("left in", session.folder)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
