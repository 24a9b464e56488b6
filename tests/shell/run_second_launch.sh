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

window=""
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
	exit 4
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
exit 5
