#!/usr/bin/env bash
# Runs a command with an X display: the caller's when it answers, else a private Xvfb that is
# stopped (by its PID) when the command ends.
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xpid=$!
read -r -t 20 num <"$fifo" || { echo "with-display: Xvfb did not start" >&2; kill $xpid 2>/dev/null; exit 1; }
rm -f "$fifo"
export DISPLAY=:$num
"$@"
rc=$?
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
exit $rc
