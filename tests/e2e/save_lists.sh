#!/usr/bin/env bash
# Filtering, sorting and saving as a person does it, from the keyboard:
# 抽出 → 武装の価格 with two typed bounds, ｿｰﾄ → 武装の重量, then both saves
# through the Save As dialog, accepting the proposed names. The two files
# must equal what vkcat prints for the same steps. Then Shift+F1 and a menu
# command open the help viewer on that command's topic.
# Usage: save_lists.sh VELKO VKCAT WEPON_DAT OUT_DIR   (under an X display)
set -euo pipefail
velko=$1 vkcat=$2 data=$3 out=$4
source "$(dirname "$0")/e2e_lib.sh"
fresh_folders

# With no window manager on the display, nothing gives the frame the focus
# back when a dialog closes; a person would click it.
focus_frame() {
  focus "$wid"
  sleep 0.2
}

wait_for_file() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

cd "$out/work"
viewer=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$viewer" ] && kill "$viewer" 2>/dev/null || true
}
trap cleanup EXIT
start_velko

# 抽出(&X) → 武装の価格(&P): the range dialog opens with the cursor in the top box.
xdotool key --delay 150 alt+x p
window_named "範囲入力ダイアログ" >/dev/null || fail "the range dialog did not open"
sleep 0.5
import -window root "$out/range.png"
xdotool type --delay 120 "1000"
xdotool key --delay 120 Tab
xdotool type --delay 120 "3000"
xdotool key Return
sleep 0.5

# ｿｰﾄ(&S) → 武装の重量(&W)
focus_frame
xdotool key --delay 150 alt+s w
sleep 0.3
# ｳｨﾝﾄﾞｳ(&W) → 並べて表示(&T), to see the list as it now stands.
xdotool key --delay 150 alt+w t
sleep 0.5
import -window root "$out/sorted.png"

# 編集(&E) → 武装名リスト保存(&L), then 武装詳細リスト保存(&D): Enter takes the proposed name.
focus_frame
xdotool key --delay 150 alt+e l
window_named "武装名リストの保存" >/dev/null || fail "the Save As dialog for the name list did not open"
sleep 0.7
import -window root "$out/save_as.png"
xdotool key Return
wait_for_file vk_name.txt || fail "vk_name.txt was not written"
focus_frame
xdotool key --delay 150 alt+e d
window_named "武装データ詳細リストの保存" >/dev/null || fail "the Save As dialog for the detail list did not open"
sleep 0.7
xdotool key Return
wait_for_file vk_data.txt || fail "vk_data.txt was not written"
sleep 0.3

steps=(--filter price=1000..3000 --sort weight)
"$vkcat" list --sjis wepon.dat "${steps[@]}" >"$out/expected_name.txt"
"$vkcat" details --sjis wepon.dat "${steps[@]}" >"$out/expected_data.txt"
[ -s "$out/expected_name.txt" ] || fail "vkcat listed nothing: the steps keep no weapon"
cmp vk_name.txt "$out/expected_name.txt" || fail "the saved name list differs from vkcat list"
cmp vk_data.txt "$out/expected_data.txt" || fail "the saved detail list differs from vkcat details"

# Context help: Shift+F1, then the same menu command shows its topic instead of running.
focus_frame
xdotool key shift+F1
sleep 0.3
xdotool key --delay 150 alt+x p
topic=$(sed -n 's/^== 201 //p' "$(dirname "$velko")/velko.hlp")
[ -n "$topic" ] || fail "the help file has no topic 201"
help_window=$(window_named ".* - $topic") || fail "the help viewer did not show topic 201 ($topic)"
viewer=$(xdotool getwindowpid "$help_window" 2>/dev/null || true)
sleep 0.5
import -window root "$out/help.png"
if xdotool search --name "^範囲入力ダイアログ\$" >/dev/null 2>&1; then
  fail "the command ran instead of showing its help"
fi

end_velko
echo "e2e: ok ($(wc -l <vk_name.txt) weapons saved)"
