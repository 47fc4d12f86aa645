#!/usr/bin/env bash
# The bash completion of vkcat offers every word vkcat's --help names: its
# subcommands, its steps, the filter and sort keys and the place names.
#
#   completion.sh COMPLETION VKCAT
set -uo pipefail
completion=$1
vkcat=$2
help=$("$vkcat" --help) || exit 1
# shellcheck source=/dev/null
source "$completion"
failed=0

# What the completion offers for the line typed so far.
offered() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _vkcat
  printf '%s\n' "${COMPREPLY[@]}"
}

expect() {  # expect LINE WORD...: each WORD is among what LINE is offered
  local line=$1 word
  shift
  local got
  got=$(offered "$line")
  for word in "$@"; do
    grep -qxF -- "$word" <<<"$got" || { echo "completion: '$line' does not offer '$word' (offers: $(tr '\n' ' ' <<<"$got"))"; failed=1; }
  done
}

subcommands=$(sed -n 's/^\(usage:\)\? *vkcat \([a-z-]*\).*/\2/p' <<<"$help")
[ -n "$subcommands" ] || { echo "completion: no subcommands in --help"; exit 1; }
# shellcheck disable=SC2086
expect "vkcat " $subcommands

steps=$(sed -n '/^steps:/,$p' <<<"$help" | grep -o -- '--[a-z][a-z-]*' | sort -u)
# shellcheck disable=SC2086
expect "vkcat list wepon.dat " $steps
expect "vkcat details --sjis wepon.dat --undo " $steps
# The options each listing command's usage line gives in brackets.
while read -r command options; do
  # shellcheck disable=SC2086
  expect "vkcat $command --" $options
done < <(sed -n 's/^\(usage:\)\? *vkcat \([a-z]*\) \[\([^]]*\)\].*/\2 \3/p' <<<"$help" | tr -d '|')

keys=$(sed -n '/KEY:/,/damage@/p' <<<"$help" | sed 's/.*KEY://; s/damage@.*//' | tr -s ' ,;' '\n' | grep -x '[a-z][a-z-]*')
[ "$(wc -w <<<"$keys")" -ge 10 ] || { echo "completion: the keys of --help were not found"; exit 1; }
for key in $keys; do
  expect "vkcat list wepon.dat --filter ${key:0:3}" "$key="
  expect "vkcat list wepon.dat --sort ${key:0:3}" "$key"
done
ranged=$(grep -o '[a-z-]*@FROM\.\.TO' <<<"$help" | sed 's/FROM\.\.TO//' | sort -u)
[ -n "$ranged" ] || { echo "completion: no keys with distances in --help"; exit 1; }
# shellcheck disable=SC2086
expect "vkcat list wepon.dat --filter " $ranged name-range= name-contains= place= attr=
# shellcheck disable=SC2086
expect "vkcat list wepon.dat --sort " name $ranged

places=$(grep -o 'place=LIST *[a-z,-]*' <<<"$help" | sed 's/place=LIST *//' | tr ',' '\n')
[ -n "$places" ] || { echo "completion: no place names in --help"; exit 1; }
# After "=" readline replaces only what follows it: the offer starts there.
# shellcheck disable=SC2086
expect "vkcat list wepon.dat --filter place=" $places
expect "vkcat list wepon.dat --filter place=arm,sh" arm,shoulder
expect "vkcat diff a.dat b.dat --" --format
expect "vkcat diff a.dat b.dat --format " text tsv json
# set and add offer dump's columns as FIELD=, then a field's choices.
fields=$("$vkcat" dump /dev/null | tr '\t' '\n' | sed 's/$/=/')
[ "$(wc -l <<<"$fields")" -ge 30 ] || { echo "completion: dump printed no header"; exit 1; }
# shellcheck disable=SC2086
expect "vkcat set wepon.dat #3 " $fields
# shellcheck disable=SC2086
expect "vkcat add wepon.dat Price=5 " $fields
expect "vkcat set wepon.dat #3 Pr" Price=
expect "vkcat set wepon.dat #3 Place=" 手 腕 肩
expect "vkcat remove --output new.dat wepon.dat #3 --" --output
[ -z "$(offered "vkcat remove wepon.dat #3 ")" ] || { echo "completion: remove takes no fields"; failed=1; }

# The table's columns, by the names its --help gives, one after another.
expect "vkcat table wepon.dat " --columns
expect "vkcat table wepon.dat --columns Rec" Record
expect "vkcat table wepon.dat --columns Record,Show" Record,ShownName Record,ShownAttribute Record,ShownComment
for column in $(grep -o '[A-Z][A-Za-z]*@F\.\.T' <<<"$help" | sed 's/F\.\.T//' | sort -u); do
  expect "vkcat table wepon.dat --columns Price,${column:0:3}" "Price,$column"
done
exit $failed
