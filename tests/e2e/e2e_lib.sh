# What both end-to-end scripts share. Source it after setting $velko and
# $out; it leaves $pid and $wid for the script.

# A failure says why and keeps a picture of the screen beside the logs.
fail() {
  echo "e2e: $*" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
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
  xdotool windowfocus --sync "$wid"
}

pid=
wid=
