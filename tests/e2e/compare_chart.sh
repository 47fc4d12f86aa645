#!/usr/bin/env bash
# The comparison and the range chart as a person uses them, from the
# keyboard: Insert on three lines of the list, then the list's context menu
# (Shift+F10) opens 射程グラフ and saves it as SVG through the Save As
# dialog. The SVG must parse and name the compared weapons; at exit
# velko.ini's [Extras] must name them too, by number and name.
# Usage: compare_chart.sh VELKO VKCAT WEPON_DAT OUT_DIR   (under an X display)
set -euo pipefail
velko=$1 vkcat=$2 data=$3 out=$4
source "$(dirname "$0")/e2e_lib.sh"
fresh_folders
# Placed as after an earlier run, so the list has a size to take keys in.
printf '[Window]\r\nRect=0 0 1260 780\r\nEdRect=0 0 620 300\r\nLsRect=0 300 620 420\r\n' >"$out/config/velko.ini"


cd "$out/work"
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT
start_velko

# Lines 2, 3 and 5 of the list (records 2, 3 and 5: the file's order),
# counted from the first line, wherever the list starts.
xdotool key --delay 150 Home Down Insert Down Insert Down Down Insert
# MDI children are no windows of the display: what they show is checked in
# the files below, and seen in the pictures.
sleep 0.5
# The keyboard is still in the list: one more line, then the chart.
xdotool key --delay 150 Down shift+F10
sleep 0.5
xdotool key g
sleep 0.8
import -window root "$out/windows.png"

xdotool key --delay 150 shift+F10
sleep 0.5
xdotool key s
window_named "射程グラフの保存" >/dev/null || fail "the Save As dialog for the chart did not open"
sleep 0.7
xdotool key ctrl+a
xdotool type --delay 60 "chart.svg"
xdotool key Return
for _ in $(seq 100); do [ -s chart.svg ] && break; sleep 0.1; done
[ -s chart.svg ] || fail "chart.svg was not written"

names() { "$vkcat" list wepon.dat | sed -n "$1p" | awk '{print $1}'; }
python3 - chart.svg "$(names 2)" "$(names 3)" "$(names 5)" "$(names 6)" <<'PY' || fail "the saved SVG is not the chart of the four weapons"
import sys, xml.dom.minidom
svg = xml.dom.minidom.parse(sys.argv[1]).documentElement
assert svg.tagName == "svg", svg.tagName
texts = " ".join(t.firstChild.data for t in svg.getElementsByTagName("text") if t.firstChild)
for name in sys.argv[2:]:
    assert name in texts, name
PY

end_velko
ini=$(iconv -f CP932 -t UTF-8 "$out/config/velko.ini" | tr -d '\r')
for kept in "Compare1=2 $(names 2)" "Compare2=3 $(names 3)" "Compare3=5 $(names 5)" "Compare=1" "Chart=1"; do
  grep -qxF "$kept" <<<"$ini" || fail "velko.ini does not hold $kept"
done
echo "e2e: ok"
