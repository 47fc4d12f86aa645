#!/usr/bin/env bash
# The weapon editor as a person uses it, from the keyboard: the list's
# context menu (Shift+F10) opens 武装の編集 on the chosen weapon, a price is
# typed and applied with Enter, Ctrl+Z takes it back and Ctrl+Y brings it
# again, Ctrl+S saves. vkcat diff of the kept wepon.dat~ against the saved
# file must name exactly that edit; closing with a second edit not saved
# asks 保存 / 保存しない / キャンセル, and 保存しない leaves the file as saved;
# キャンセル keeps the program, and SIGTERM then ends it without a question,
# keeping the edit for the next start, which offers it back.
# Usage: edit_weapons.sh VELKO VKCAT WEPON_DAT OUT_DIR   (under an X display)
set -euo pipefail
velko=$1 vkcat=$2 data=$3 out=$4
source "$(dirname "$0")/e2e_lib.sh"
fresh_folders
printf '[Window]\r\nRect=0 0 1270 780\r\nEdRect=0 0 400 300\r\nLsRect=0 300 400 460\r\n' >"$out/config/velko.ini"

cd "$out/work"
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT

# The third weapon of the list, 武装を編集 (M) from its context menu, and
# price $1 typed and applied with Enter.
edit_price() {
  xdotool key --delay 150 Home Down Down shift+F10
  sleep 0.5
  xdotool key m
  sleep 1
  # The name has the keyboard: four fields on is the price.
  xdotool key --delay 100 Tab Tab Tab Tab ctrl+a
  xdotool type --delay 60 "$1"
  xdotool key Return
  sleep 0.5
}

start_velko
edit_price 4321
xdotool key ctrl+z
sleep 0.5
xdotool key ctrl+y
sleep 0.5
xdotool key ctrl+s
for _ in $(seq 50); do [ -s wepon.dat~ ] && break; sleep 0.1; done
[ -s wepon.dat~ ] || fail "the first save kept no wepon.dat~"
import -window root "$out/saved.png"
cmp -s wepon.dat~ "$data" || fail "wepon.dat~ is not the file as it was loaded"

name=$("$vkcat" dump "$data" | sed -n 4p | cut -f2)
price=$("$vkcat" dump "$data" | sed -n 4p | cut -f6)
expected=$(printf '~ No.003 %s\n  Price: %s → 4321' "$name" "$price")
status=0
got=$("$vkcat" diff wepon.dat~ wepon.dat) || status=$?
[ "$status" = 1 ] || fail "vkcat diff exited $status"
[ "$got" = "$expected" ] || fail "vkcat diff says: $got"

# A second edit, applied and not saved: the close asks, 保存しない closes.
xdotool key ctrl+a
xdotool type --delay 60 "1"
xdotool key Return
sleep 0.5
focus "$wid"
xdotool key alt+F4
question=$(window_named "ＫＲ武装カタログ" "$wid") || fail "closing did not ask about the unsaved edit"
sleep 0.5
import -window root "$out/close_query.png"
focus "$question"
# 保存 is the default; Tab goes on to 保存しない.
xdotool key Tab space
await_end "保存しない"
got=$("$vkcat" diff wepon.dat~ wepon.dat) || true
[ "$got" = "$expected" ] || fail "the unsaved edit reached the file: $got"

# Again, an edit applied and not saved: the close query shows it waits, its
# キャンセル keeps the program, and SIGTERM then ends it without a question
# (nobody may be there to answer), the file as saved.
start_velko
edit_price 2
focus "$wid"
xdotool key alt+F4
question=$(window_named "ＫＲ武装カタログ" "$wid") || fail "closing did not ask about the unsaved edit"
focus "$question"
xdotool key Escape
sleep 1
kill -0 "$pid" 2>/dev/null || fail "キャンセル ended the program"
kill -TERM "$pid"
await_end "SIGTERM"
got=$("$vkcat" diff wepon.dat~ wepon.dat) || true
[ "$got" = "$expected" ] || fail "the edit unsaved at SIGTERM reached the file: $got"

# That edit was kept beside velko.ini, the owner's only; the next start
# offers it (はい, the default), the editor holds it unsaved, and only the
# close query's 保存 writes it.
kept=$out/config/velko.recovery
[ "$(stat -c %a "$kept" 2>/dev/null)" = 600 ] || fail "SIGTERM kept no recovery file of mode 600"
start_velko
offer=$(window_named "ＫＲ武装カタログ" "$wid") || fail "the start did not offer the kept edit"
sleep 0.5
import -window root "$out/recovery_offer.png"
focus "$offer"
xdotool key Return
sleep 1
import -window root "$out/recovered.png"
[ -e "$kept" ] && fail "the recovery file outlived its answer"
got=$("$vkcat" diff wepon.dat~ wepon.dat) || true
[ "$got" = "$expected" ] || fail "taking the kept edit back wrote the file: $got"
focus "$wid"
xdotool key alt+F4
question=$(window_named "ＫＲ武装カタログ" "$wid") || fail "closing did not ask about the edit taken back"
focus "$question"
xdotool key Return
await_end "保存"
got=$("$vkcat" diff "$data" wepon.dat) || true
[ "$got" = "$(printf '~ No.003 %s\n  Price: %s → 2' "$name" "$price")" ] || fail "the kept edit was not saved: $got"
echo "e2e: ok"
