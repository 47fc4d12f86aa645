#!/usr/bin/env bash
# The catalog windows as a person uses them: start on the sample catalog,
# tile the windows from the ｳｨﾝﾄﾞｳ menu, walk the list with the arrow keys,
# leave with Alt+F4, and check what velko.ini keeps.
# Usage: catalog_windows.sh VELKO WEPON_DAT OUT_DIR   (under an X display)
set -euo pipefail
velko=$1 data=$2 out=$3
rm -rf "$out"
mkdir -p "$out/work" "$out/config"
cp "$data" "$out/work/wepon.dat"
export XDG_CONFIG_HOME=$out/config
unset QT_QPA_PLATFORM

source "$(dirname "$0")/e2e_lib.sh"

cd "$out/work"
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT
start_velko
xdotool mousemove --window "$wid" 300 200

# ｳｨﾝﾄﾞｳ(&W) → 並べて表示(&T)
xdotool key --delay 150 alt+w t
sleep 0.5
# The list frame is active: walk three lines down.
xdotool key --delay 150 Down Down Down
sleep 0.5
import -window root "$out/tiled.png"
# ﾌｧｲﾙ(&F) open, its first item highlighted: the hint shows in the status bar.
xdotool key --delay 150 alt+f Down
sleep 0.5
import -window root "$out/menu.png"
xdotool key Escape Escape
sleep 0.3

xdotool key alt+F4
for _ in $(seq 50); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $pid 2>/dev/null && fail "Alt+F4 did not end the program"
wait $pid || fail "velko exited with $?"
trap - EXIT

ini=$out/config/velko.ini
[ -f "$ini" ] || fail "no velko.ini written"
cat "$ini"
value() { sed -n "s/^$1=//p" "$ini" | tr -d '\r'; }
[ "$(value Rect)" = "0 0 600 400" ] || fail "Rect is '$(value Rect)'"
[ "$(value flags)" = "0" ] || fail "flags is '$(value flags)'"
[ "$(value Select)" = "1 0" ] || fail "Select is '$(value Select)'"
for key in EdRect LsRect; do
  read -r x y w h <<<"$(value $key)"
  [ "${w:-0}" -gt 50 ] && [ "${h:-0}" -gt 50 ] || fail "$key is '$(value $key)': not tiled"
done
[ "$(value Edflags)" = "0" ] && [ "$(value Lsflags)" = "0" ] || fail "a catalog window was left an icon"
# Tiled side by side or one above the other: the two never overlap.
read -r ex ey ew eh <<<"$(value EdRect)"
read -r lx ly lw lh <<<"$(value LsRect)"
if [ $((ex + ew)) -gt "$lx" ] && [ $((lx + lw)) -gt "$ex" ] && [ $((ey + eh)) -gt "$ly" ] && [ $((ly + lh)) -gt "$ey" ]; then
  fail "the tiled windows overlap"
fi
echo "e2e: ok"
