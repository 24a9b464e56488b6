# Shell functions for the scripts that run a program under the X server of xvfb-run,
# sourced by them.

# Waits until the program's main window shows and sets window to its id; ends the program
# with SIGKILL and the script with status 2 when none appears.
wait_for_main_window() {
	window=""
	# Sanitizer builds on a busy machine start slowly: allow a minute.
	for attempt in $(seq 1 600); do
		window=$(xdotool search --onlyvisible --name "The Quorvane" 2>/dev/null | head -n 1)
		[ -n "$window" ] && return 0
		sleep 0.1
	done
	echo "no main window appeared" >&2
	kill -9 "$pid" 2>/dev/null
	exit 2
}

# Quits the program with Ctrl+Q as a user would and ends the script with the program's
# status, or with status 4 when it does not end by itself.
quit_with_ctrl_q() {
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
}
