# What the end-to-end scripts share. Source it after setting $velko, $data and
# $out; it leaves $pid and $wid for the script.

# A failure says why and keeps a picture of the screen beside the logs.
fail() {
  echo "e2e: $*" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

# Gives window $1 the keyboard. A window found by its name may not be mapped
# yet, and focusing it then is an X error, so this asks again for a while.
focus() {
  for _ in $(seq 50); do
    xdotool windowfocus --sync "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "window $1 never took the focus"
}

# A fresh $out with the sample catalog as wepon.dat in $out/work, and the
# settings and runtime folders of this run only.
fresh_folders() {
  rm -rf "$out"
  mkdir -p "$out/work" "$out/config" "$out/runtime"
  chmod 700 "$out/runtime"
  cp "$data" "$out/work/wepon.dat"
  export XDG_CONFIG_HOME=$out/config XDG_RUNTIME_DIR=$out/runtime
  unset QT_QPA_PLATFORM
}

# Starts the program in the current folder and gives its frame the focus.
start_velko() {
  "$velko" >"$out/velko.log" 2>&1 &
  pid=$!
  wid=
  for _ in $(seq 100); do
    wid=$(xdotool search --class velko 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "the frame never appeared"
  sleep 1
  focus "$wid"
}

# Fills the range dialog a menu command just opened with $1 and $2, accepts
# it, and gives the frame the keyboard again.
type_range() {
  window_named "範囲入力ダイアログ" >/dev/null || fail "the range dialog did not open"
  sleep 0.5
  xdotool type --delay 120 "$1"
  xdotool key --delay 120 Tab
  xdotool type --delay 120 "$2"
  xdotool key Return
  sleep 0.5
  focus "$wid"
}

# Waits for a window whose name is exactly $1, other than window $2 when
# given (a message box is captioned as the frame is); prints its id.
window_named() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | grep -vx "${2:-}" | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# 編集(&E) → 武装名リスト保存(&L) from the frame, Enter on the name proposed;
# waits for vk_name.txt in the current folder.
save_name_list() {
  focus "$wid"
  xdotool key --delay 150 alt+e l
  window_named "武装名リストの保存" >/dev/null || fail "the Save As dialog for the name list did not open"
  sleep 0.7
  xdotool key Return
  for _ in $(seq 100); do [ -s vk_name.txt ] && break; sleep 0.1; done
  [ -s vk_name.txt ] || fail "vk_name.txt was not written"
}

# Alt+F4 to the frame, which must end the program, and well.
end_velko() {
  focus "$wid"
  xdotool key alt+F4
  await_end "Alt+F4"
}

# The program must end well within five seconds of what $1 names.
await_end() {
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1 did not end the program"
  wait "$pid" || fail "velko exited with $?"
  pid=
}

pid=
wid=
