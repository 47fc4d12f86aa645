#!/usr/bin/env bash
# The MDI windows and the menus from the keyboard, as a person uses them:
# the first start, icons restored from the ｳｨﾝﾄﾞｳ list and by Enter, the
# children's system menu, cascade, F10, a shared mnemonic, every dialog, and
# a file opened through the open dialog read with the arrow keys. Keeps a
# picture of each step in OUT_DIR.
# Usage: window_system.sh VELKO VKCAT WEPON_DAT OUT_DIR   (under an X display)
set -euo pipefail
velko=$1 vkcat=$2 data=$3 out=$4
rm -rf "$out"
mkdir -p "$out/work" "$out/empty" "$out/config"
cp "$data" "$out/work/wepon.dat"
export XDG_CONFIG_HOME=$out/config
unset QT_QPA_PLATFORM

source "$(dirname "$0")/e2e_lib.sh"

ini=$out/config/velko.ini
value() { sed -n "s/^$1=//p" "$ini" | tr -d '\r'; }
shot() { sleep 0.5; import -window root "$out/$1.png"; }
# Waits for a window whose name is $1 (a dialog) and gives back its id.
window_named() {
  local w=
  for _ in $(seq 50); do
    w=$(xdotool search --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || fail "no window '$1'"
  echo "$w"
}
gone() {
  for _ in $(seq 50); do
    kill -0 $pid 2>/dev/null || return 0
    sleep 0.1
  done
  fail "$1"
}
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT

# First start, no settings: two small captioned windows at the corner.
cd "$out/work"
export XDG_RUNTIME_DIR=$out/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_velko
shot first_start
# Scroll Lock lights SCRL and puts it out again, whatever this keymap's
# Scroll Lock light does: the status bar (the frame's bottom) changes and
# comes back.
bar() { sleep 0.8; import -window root -crop 600x24+0+376 +repage "$out/$1.png"; }
differ() { [ "$(compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 || true)" != 0 ]; }
bar scroll_off
xdotool key Scroll_Lock
bar scroll_on
xdotool key Scroll_Lock
bar scroll_off_again
differ scroll_off scroll_on || fail "Scroll Lock did not light SCRL"
differ scroll_off scroll_off_again && fail "SCRL stayed lit"
# F1: the help viewer, its title naming the viewer once; 検索 finds a topic
# by its keyword and Enter opens it.
xdotool key F1
help=$(window_named "ＫＲ武装カタログ ヘルプ - 目次")
helper=$(xdotool getwindowpid "$help")
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$helper" 2>/dev/null || true' EXIT
focus "$help"
xdotool key alt+s
sleep 0.5
# Under load xdotool can drop a character it has to map to a spare key
# (ソト for ソート): the word is typed again, a few times at most.
opened=
for _ in 1 2 3; do
  xdotool key ctrl+a
  xdotool type --delay 80 "ソート"
  shot help_search
  xdotool key Return
  for _ in $(seq 50); do
    xdotool search --name "^ＫＲ武装カタログ ヘルプ - 名前の先頭文字で並び替え\$" >/dev/null 2>&1 && opened=1 && break
    sleep 0.1
  done
  [ -n "$opened" ] && break
  focus "$help"
  xdotool key alt+s
  sleep 0.5
done
[ -n "$opened" ] || fail "ソート in 検索 did not open 名前の先頭文字で並び替え"
focus "$help"
xdotool key alt+t
shot help_history
kill "$helper"
focus "$wid"
xdotool key alt+F4
gone "Alt+F4 did not end the program"
wait $pid || fail "velko exited with $?"
for key in EdRect LsRect; do
  read -r x y w h <<<"$(value $key)"
  [ "$x $y" = "0 0" ] || fail "$key is '$(value $key)': not at the corner"
  [ "${w:-0}" -ge 100 ] && [ "${h:-0}" -ge 20 ] || fail "$key is '$(value $key)': too small to see"
done

# Both windows to icons, then back: one from the window list, one by Enter.
start_velko
xdotool key --delay 200 ctrl+F4 ctrl+F6 ctrl+F4
shot icons
xdotool key alt+w
shot window_list
xdotool key 1
sleep 0.3
xdotool key ctrl+F6
sleep 0.3
xdotool key Return
sleep 0.3
# The system menu from the keyboard, then cascade.
xdotool key alt+minus
shot system_menu
xdotool key Escape
xdotool key --delay 200 alt+w c
shot cascade

# Every dialog. Alt+X L L Enter: the letter two items share reaches the
# second, and Enter opens the place dialog.
xdotool key --delay 200 alt+x l l Return
window_named "装備個所の選択" >/dev/null
shot place_dialog
xdotool key Escape
for dialog in "p:範囲入力ダイアログ:range_dialog" "a:武装の属性指定:attribute_dialog" "m:武装名の選択:input_dialog"; do
  IFS=: read -r letter title name <<<"$dialog"
  xdotool key --delay 200 alt+x "$letter"
  window_named "$title" >/dev/null
  shot "$name"
  xdotool key Escape
  sleep 0.3
done
xdotool key --delay 200 alt+h a
window_named "このプログラムについて" >/dev/null
shot about_box
xdotool key Escape
sleep 0.3

# F10 selects the menu bar; Down opens ﾌｧｲﾙ on its first item, Down again
# reaches 終了, and Enter ends the program.
xdotool key F10
shot menu_bar
xdotool key Down
shot file_menu
xdotool key Down Return
gone "F10 Down Down Enter did not choose 終了"
wait $pid || fail "velko exited with $?"
[ "$(value Edflags)" = "0" ] && [ "$(value Lsflags)" = "0" ] || fail "a window stayed an icon"
# Cascaded: the detail window at the corner, the list one caption further
# in, both of one size.
read -r ex ey ew eh <<<"$(value EdRect)"
read -r lx ly lw lh <<<"$(value LsRect)"
[ "$ex $ey" = "0 0" ] || fail "EdRect is '$(value EdRect)' after cascade"
[ "$lx" = "$ly" ] && [ "$lx" -gt 10 ] || fail "LsRect is '$(value LsRect)' after cascade"
[ "$ew $eh" = "$lw $lh" ] || fail "the cascaded windows differ in size"

# Without wepon.dat: the open command, then the arrow key at once.
cd "$out/empty"
start_velko
xdotool key --delay 200 alt+f o
dialog=$(window_named "ファイルを開く")
shot open_dialog
xdotool type --delay 30 "$out/work/wepon.dat"
xdotool key Return
for _ in $(seq 50); do
  xdotool search --name "^ファイルを開く\$" >/dev/null 2>&1 || break
  sleep 0.1
done
sleep 0.5
xdotool key Down
shot opened
# The detail window's text, selected and copied from the keyboard.
xdotool key --delay 150 ctrl+F6 ctrl+Home ctrl+shift+End ctrl+Insert
sleep 0.3
shown=$(xclip -o -selection clipboard 2>/dev/null || true)
second=$("$vkcat" dump "$out/work/wepon.dat" | sed -n 3p | cut -f2)
grep -q "No. 002" <<<"$shown" || fail "the detail window does not show weapon 2: '$shown'"
grep -qF "$second" <<<"$shown" || fail "the detail window does not show '$second'"
xdotool key alt+F4
gone "Alt+F4 did not end the program"
wait $pid || fail "velko exited with $?"
trap - EXIT
# Only the settings file and the lock that serialises its writers are written.
[ "$(ls -A "$out/config" | sort | tr '\n' ' ')" = "velko.ini velko.ini.lock " ] || fail "side files: $(ls -A "$out/config")"
echo "e2e: ok"
