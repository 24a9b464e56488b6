#!/bin/sh
# Starts a program under the X server of xvfb-run, saves a picture of its main window, prints
# the window's size as "size WIDTHxHEIGHT", quits it with Ctrl+Q as a user would and fails
# unless it then ends by itself with status 0.
# Usage: run_under_x.sh SCREENSHOT PROGRAM [ARGUMENT...]
set -u
shot=$1
shift
unset QT_QPA_PLATFORM

"$@" &
pid=$!

window=""
# Sanitizer builds on a busy machine start slowly: allow a minute.
for attempt in $(seq 1 600); do
	window=$(xdotool search --onlyvisible --name "The Quorvane" 2>/dev/null | head -n 1)
	[ -n "$window" ] && break
	sleep 0.1
done
if [ -z "$window" ]; then
	echo "no main window appeared" >&2
	kill -9 "$pid" 2>/dev/null
	exit 2
fi

# Let the window settle and draw before the picture.
sleep 1
here=$(dirname "$0")
xwd -silent -id "$window" -out "$shot.xwd" &&
	/usr/bin/python3 "$here/xwd_to_png.py" "$shot.xwd" "$shot" || exit 3
rm -f "$shot.xwd"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "size ${WIDTH}x${HEIGHT}"
# The sizes of the icon the window gives the window manager, such as "icons 16x16 32x32".
echo "icons" $(xprop -id "$window" _NET_WM_ICON | sed -n 's/^.*Icon (\([0-9]*\) x \([0-9]*\)).*$/\1x\2/p')

# A key pressed before the window takes input is lost: press again until it ends.
for attempt in $(seq 1 300); do
	if [ $((attempt % 20)) -eq 1 ]; then
		xdotool windowfocus "$window" 2>/dev/null
		xdotool key --clearmodifiers ctrl+q 2>/dev/null
	fi
	if ! kill -0 "$pid" 2>/dev/null; then
		wait "$pid"
		exit $?
	fi
	sleep 0.1
done
echo "the program did not end after Ctrl+Q" >&2
kill -9 "$pid" 2>/dev/null
exit 4
