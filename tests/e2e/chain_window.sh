#!/usr/bin/env bash
# 手順の一覧 as a person uses it, from the keyboard: three steps through the
# menus, the window from the list's context menu (Shift+F10, L), an earlier
# line chosen, its step deleted, undone and done again in the window
# (Ctrl+Z, Ctrl+Y), and the chain saved from the window's own menu. The
# saved chain must hold the steps left, and the name list saved after it
# equal what vkcat lists for that chain; at exit velko.ini's [Extras] must
# keep the window open and placed.
# Usage: chain_window.sh VELKO VKCAT WEPON_DAT OUT_DIR   (under an X display)
set -euo pipefail
velko=$1 vkcat=$2 data=$3 out=$4
source "$(dirname "$0")/e2e_lib.sh"
fresh_folders
# Placed as after an earlier run, so the list has a size to take keys in,
# and the chain window beside it.
printf '[Window]\r\nRect=0 0 1260 780\r\nEdRect=0 0 620 300\r\nLsRect=0 300 620 420\r\n[Extras]\r\nChainRect=630 0 600 420\r\n' \
  >"$out/config/velko.ini"

cd "$out/work"
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT
start_velko

# 抽出(&X) → 武装の価格(&P) 1000..5000, → 武装の重量(&W) 0..60; ｿｰﾄ(&S) → 武装の価格(&P).
xdotool key --delay 150 alt+x p
type_range 1000 5000
xdotool key --delay 150 alt+x w
type_range 0 60
xdotool key --delay 150 alt+s p
sleep 0.5

# The window takes the keyboard on its last line; the line of the weight
# filter, then Delete, Ctrl+Z, Ctrl+Y.
xdotool key --delay 150 Home shift+F10
sleep 0.5
xdotool key l
sleep 0.8
import -window root "$out/chain.png"
xdotool key --delay 300 Up
sleep 0.5
# MDI children are no windows of the display: the caption of the list
# showing an earlier step, and the lines, are seen in the pictures.
import -window root "$out/preview.png"
xdotool key --delay 300 Delete ctrl+z ctrl+y Escape
sleep 0.5

# The window's own menu: 保存(&S)...
xdotool key --delay 150 shift+F10
sleep 0.5
xdotool key s
window_named "手順の保存" >/dev/null || fail "the Save As dialog for the chain did not open"
sleep 0.7
xdotool key ctrl+a
xdotool type --delay 40 "$out/work/chain.txt"
xdotool key Return
for _ in $(seq 100); do [ -s chain.txt ] && break; sleep 0.1; done
[ -s chain.txt ] || fail "chain.txt was not written"
[ "$(tail -n +2 chain.txt)" = "$(printf -- '--filter price=1000..5000\n--ascending\n--sort price')" ] ||
  fail "the saved chain is not the one left after the delete: $(cat chain.txt)"

save_name_list
"$vkcat" list --sjis wepon.dat --steps chain.txt >"$out/expected_name.txt"
cmp vk_name.txt "$out/expected_name.txt" || fail "the list differs from vkcat list of the saved chain"

end_velko
ini=$(iconv -f CP932 -t UTF-8 "$out/config/velko.ini" | tr -d '\r')
grep -qxF 'Chain=1' <<<"$ini" || fail "velko.ini does not keep the chain window open"
grep -qE '^ChainRect=-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+$' <<<"$ini" || fail "velko.ini does not keep the place of 手順の一覧"
echo "e2e: ok ($("$vkcat" explain wepon.dat --steps chain.txt | tr '\n' ' '))"
