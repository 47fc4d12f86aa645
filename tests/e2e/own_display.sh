#!/usr/bin/env bash
# own_display.sh SCREEN COMMAND...: runs COMMAND on an Xvfb server of its own.
# xvfb-run -a picks its display by looking for a free lock file, so two tests
# started at once can pick the same one and the loser's program finds no
# server; with -displayfd the server takes a free display itself and says
# which. -noreset: the server would otherwise start over each time its last
# client leaves, and a program started again in that moment finds none.
set -euo pipefail
screen=$1
shift
fifo=$(mktemp -u)
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
display=
read -r -t 30 display <&3 || true
exec 3>&-
[ -n "$display" ] || { echo "own_display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display
"$@"
