#!/bin/sh
# Runs a command on the X server of xvfb-run beside a window manager, as on a desktop: the
# manager places, frames and focuses the windows. Ends with the command's status.
# Usage: with_window_manager.sh COMMAND [ARGUMENT...]
set -u
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
# The manager is up once it names itself on the root window.
for attempt in $(seq 1 300); do
	xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
	sleep 0.1
done
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit $status
