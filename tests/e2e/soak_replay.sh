#!/usr/bin/env bash
# A short soak run through the menus, then its steps replayed through vkcat:
# both must end on the same name list, byte for byte.
#   soak_replay.sh VK_SOAK VKCAT DATAFILE [COMMANDS] [SEED]
set -euo pipefail
soak=$1 vkcat=$2 data=$3 commands=${4:-400} seed=${5:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen VK_SOAK_NO_SAVES=1
VK_SOAK_STEPS=$work/steps VK_SOAK_LIST=$work/gui.txt "$soak" "$data" "$commands" "$seed" >/dev/null \
  2> >(grep -v -e propagateSizeHints >&2)
[ -s "$work/steps" ] || { echo "soak_replay: the run made no steps" >&2; exit 1; }
# One step per line: its word, then the rest of the line as its argument.
args=()
while IFS= read -r line; do
  args+=("${line%% *}")
  [[ $line == *" "* ]] && args+=("${line#* }")
done <"$work/steps"
"$vkcat" list --sjis "$data" "${args[@]}" >"$work/vkcat.txt"
if ! cmp -s "$work/gui.txt" "$work/vkcat.txt"; then
  echo "soak_replay: vkcat ends on another list than the GUI after $(wc -l <"$work/steps") steps" >&2
  diff <(iconv -f CP932 -t UTF-8 "$work/gui.txt") <(iconv -f CP932 -t UTF-8 "$work/vkcat.txt") | head -20 >&2 || true
  exit 1
fi
echo "soak_replay: $(wc -l <"$work/steps") steps, $(wc -l <"$work/gui.txt") lines alike"
