#!/usr/bin/env bash
# Another data file as a person uses it, from the keyboard: a filter, then
# the list's context menu (Shift+F10) loads a patched file in its place
# (別のデータを開く) and compares it with the first (別のデータと比べる).
# The name list saved after the reload must equal what vkcat lists of the
# patched file for the same filter; at exit velko.ini's [Extras] must keep
# the place of 版の比較.
# Usage: another_file.sh VELKO VKCAT WEPON_DAT OUT_DIR   (under an X display)
set -euo pipefail
velko=$1 vkcat=$2 data=$3 out=$4
source "$(dirname "$0")/e2e_lib.sh"
fresh_folders
# Placed as after an earlier run, so the list has a size to take keys in.
printf '[Window]\r\nRect=0 0 1260 780\r\nEdRect=0 0 620 300\r\nLsRect=0 300 620 420\r\n' >"$out/config/velko.ini"

cd "$out/work"
# The patched file: every weapon 100 dearer, the third one gone.
"$vkcat" dump wepon.dat | awk -F'\t' -v OFS='\t' 'NR == 1 { print; next } NR != 4 { $6 += 100; print }' >patched.tsv
"$vkcat" build patched.tsv "$out/patched.dat"

trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT
start_velko

# 抽出(&X) → 武装の価格(&P), 1000 to 3000.
xdotool key --delay 150 alt+x p
type_range 1000 3000
xdotool key --delay 150 Home shift+F10
sleep 0.5
xdotool key o
window_named "別のデータを開く" >/dev/null || fail "the open dialog for another file did not open"
sleep 0.7
xdotool type --delay 40 "$out/patched.dat"
xdotool key Return
sleep 1

save_name_list
"$vkcat" list --sjis "$out/patched.dat" --filter price=1000..3000 >"$out/expected_name.txt"
cmp vk_name.txt "$out/expected_name.txt" || fail "the list after the reload differs from vkcat list of the new file"

focus "$wid"
xdotool key --delay 150 shift+F10
sleep 0.5
xdotool key d
window_named "比べるデータを開く" >/dev/null || fail "the open dialog for the comparison did not open"
sleep 0.7
xdotool type --delay 40 "$out/work/wepon.dat"
xdotool key Return
sleep 1
# MDI children are no windows of the display: the lines are the GUI tests'
# to check; here they are seen in the picture.
import -window root "$out/diff.png"

end_velko
ini=$(iconv -f CP932 -t UTF-8 "$out/config/velko.ini" | tr -d '\r')
grep -qE '^DiffRect=-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+$' <<<"$ini" || fail "velko.ini does not keep the place of 版の比較"
grep -qxF 'Diffflags=0' <<<"$ini" || fail "velko.ini does not keep 版の比較 as a window"
echo "e2e: ok ($(wc -l <vk_name.txt) weapons listed after the reload)"
