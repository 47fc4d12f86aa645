#!/usr/bin/env bash
# A signal that asks the program to end while a window of its own and a
# modal dialog are open: SIGTERM with the open dialog of 別のデータを開く
# over the range chart, SIGHUP with the range dialog over the comparison,
# SIGTERM with the close query's question about an edit not saved. Each
# ends with status 0 and keeps what a close keeps, those windows' keys in
# [Extras] included; the dialog changes nothing, and the edit is kept for
# the next start, not written.
# Usage: signal_with_windows.sh VELKO VKCAT WEPON_DAT OUT_DIR   (under an X display)
set -euo pipefail
velko=$1 vkcat=$2 data=$3 out=$4
source "$(dirname "$0")/e2e_lib.sh"

# Compares the list's second line (Insert opens the comparison), opens the
# range chart too when $1 is "chart", then the dialog the keys $3.. open,
# whose caption is $2.
open_windows() {
  local chart=$1 caption=$2
  shift 2
  xdotool key --delay 150 Home Down Insert
  sleep 0.8
  if [ "$chart" = chart ]; then
    xdotool key shift+F10
    sleep 0.5
    xdotool key g
    sleep 0.8
  fi
  xdotool key --delay 150 "$@"
  window_named "$caption" >/dev/null || fail "the dialog $caption did not open"
  sleep 0.5
}

# Sends $1 and waits for the end; the program must end by itself, with 0.
signal_and_wait() {
  kill -"$1" "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "SIG$1 with a dialog open did not end the program"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "SIG$1 with a dialog open ended the program with $status"
  pid=
}

kept() {
  local ini
  ini=$(iconv -f CP932 -t UTF-8 "$out/config/velko.ini" | tr -d '\r')
  for line in "$@"; do
    grep -qxF "$line" <<<"$ini" || fail "velko.ini does not hold $line after the signal"
  done
  grep -qxF "kept=yes" <<<"$ini" || fail "velko.ini lost a key it held"
}

trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT
for round in TERM HUP editor; do
  fresh_folders
  printf '[Mine]\r\nkept=yes\r\n[Window]\r\nRect=0 0 1260 780\r\nEdRect=0 0 620 300\r\nLsRect=0 300 620 420\r\n' \
    >"$out/config/velko.ini"
  cd "$out/work"
  second=$("$vkcat" list wepon.dat | sed -n 2p | awk '{print $1}')
  start_velko
  if [ "$round" = TERM ]; then
    open_windows chart "別のデータを開く" shift+F10 o
    signal_and_wait TERM
    kept "Compare1=2 $second" "Compare=1" "Chart=1"
  elif [ "$round" = HUP ]; then
    open_windows no-chart "範囲入力ダイアログ" alt+x p
    signal_and_wait HUP
    kept "Compare1=2 $second" "Compare=1" "Chart=0"
  else
    # A price applied in 武装の編集 and not saved, and the close query's
    # question about it open: SIGTERM leaves the data file as it was and
    # keeps the edit in velko.recovery, the owner's only.
    xdotool key --delay 150 Home Down shift+F10
    sleep 0.5
    xdotool key m
    sleep 1
    xdotool key --delay 100 Tab Tab Tab Tab ctrl+a
    xdotool type --delay 60 "77"
    xdotool key Return
    sleep 0.5
    focus "$wid"
    xdotool key alt+F4
    window_named "ＫＲ武装カタログ" "$wid" >/dev/null || fail "closing did not ask about the unsaved edit"
    sleep 0.5
    signal_and_wait TERM
    cmp -s wepon.dat "$data" || fail "SIGTERM at the close query's question wrote the data file"
    [ "$(stat -c %a "$out/config/velko.recovery" 2>/dev/null)" = 600 ] || fail "the edit was not kept in velko.recovery"
    kept "Editor=1"
  fi
  grep -q '^Rect=0 0 1260 780' "$out/config/velko.ini" || fail "the frame's placement was not kept"
  cd /
done
echo "e2e: ok"
