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

here=$(dirname "$0")
. "$here/x_program.sh"
wait_for_main_window

# Let the window settle and draw before the picture.
sleep 1
xwd -silent -id "$window" -out "$shot.xwd" &&
	/usr/bin/python3 "$here/xwd_to_png.py" "$shot.xwd" "$shot" || exit 3
rm -f "$shot.xwd"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "size ${WIDTH}x${HEIGHT}"
# The sizes of the icon the window gives the window manager, such as "icons 16x16 32x32".
echo "icons" $(xprop -id "$window" _NET_WM_ICON | sed -n 's/^.*Icon (\([0-9]*\) x \([0-9]*\)).*$/\1x\2/p')

quit_with_ctrl_q
