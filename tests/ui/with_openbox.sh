#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program under openbox on the X server that DISPLAY names, so that its windows get a
# real window manager's frames; the program waits for openbox to be ready.
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
"$@"
status=$?
kill "$manager"
wait "$manager" 2>/dev/null
exit "$status"
