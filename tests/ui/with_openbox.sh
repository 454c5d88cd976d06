#!/bin/sh
# Runs a test program under openbox on the X server that DISPLAY names, so that its windows get a
# real window manager's frames; the program waits for openbox to be ready.
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
"$@"
status=$?
kill "$manager"
wait "$manager" 2>/dev/null
exit "$status"
