#!/bin/sh
# Starts a program under the X server of xvfb-run and, once its main window shows, launches
# it again with documents. Fails unless the second launch ends by itself with status 0, no
# second window appears and the first program lists the documents; then quits the first
# with Ctrl+Q as a user would.
# Usage: run_second_launch.sh PROGRAM DOCUMENT...
set -u
program=$1
shift
unset QT_QPA_PLATFORM
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The debug channel traces each list entry the first program makes.
QUORVANE_DEBUG=1 "$program" 2>"$log" &
pid=$!

. "$(dirname "$0")/x_program.sh"
wait_for_main_window
if grep -q "EntryRefItem::EntryRefItem" "$log"; then
	echo "the first program listed something before it was given anything" >&2
	kill -9 "$pid" 2>/dev/null
	exit 3
fi

timeout 60 "$program" "$@"
status=$?
if [ "$status" -ne 0 ]; then
	echo "the second launch ended with status $status" >&2
	kill -9 "$pid" 2>/dev/null
	exit 5
fi
windows=$(xdotool search --onlyvisible --name "The Quorvane" 2>/dev/null | wc -l)
echo "windows $windows"

listed=no
for attempt in $(seq 1 200); do
	if grep -q "EntryRefItem::EntryRefItem" "$log"; then
		listed=yes
		break
	fi
	sleep 0.1
done
echo "listed $listed"

quit_with_ctrl_q
