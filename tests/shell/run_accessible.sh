#!/bin/sh
# Starts the accessibility bus and a program on the X server of xvfb-run, as a desktop with
# a screen reader does, reads its accessible tree with a checker script of this folder and
# quits it with Ctrl+Q. Run inside dbus-run-session. Ends with the checker's status.
# Usage: run_accessible.sh CHECKER PROGRAM FOLDER [ARGUMENT...]
set -u
checker=$1
program=$2
folder=$3
shift 3
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The checkers share a module of this folder; nothing is written beside it.
export PYTHONDONTWRITEBYTECODE=1

# Asking the session bus for the accessibility bus starts it, before the program looks.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
	>/dev/null || exit 5
"$program" "$folder" &
pid=$!

here=$(dirname "$0")
/usr/bin/python3 "$here/$checker" "$@"
status=$?

. "$here/x_program.sh"
wait_for_main_window
( quit_with_ctrl_q ) >/dev/null 2>&1
exit $status
