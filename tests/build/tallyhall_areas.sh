#!/usr/bin/env bash
# tallyhall_areas.sh SOURCE-ROOT: fails when a file of tallyhall includes a
# header of an area above its own, or lies outside the areas named here.
# The areas, from the bottom up; each includes only itself and those
# before it:
#
#   base      the records and globals every area shares, the preferences,
#             text helpers, the control window as the areas below it see it
#   system    launching the browser and media player, links and folders
#   model     the collection, its fields and records, the XML file
#   text      markup, segments, layout, the formatted document
#   forms     the dialog base: alerts, modal runs, controls, field texts
#   exchange  creating and defining collections, import, export, workbooks
#   list      tab pages, the list grid, the collection window's master
#   dialogs   the collection window's view dialogs, the About dialog
#   entry     data entry, special characters and links, one-field editing
#   backup    backups, restore and copy, the companion-app export
#   print     printing and the printed-report wizard
#   web       the web-site wizard and its pages
#   window    the collection window and its commands
#   app       start-up and the control window
#
# An include is resolved as the compiler does: beside the including file
# first, then from the top of tallyhall; other headers are not tallyhall's.
set -euo pipefail
areas=(base system model text forms exchange list dialogs entry backup print web window app)
cd "$1/tallyhall"

declare -A rank
for i in "${!areas[@]}"; do rank[${areas[$i]}]=$i; done

# The path with "." and ".." folded, in REPLY (no subprocess: there are
# thousands of includes).
fold() {
  local IFS=/ part
  local -a out=()
  for part in $1; do
    case $part in
    '' | .) ;;
    ..) if ((${#out[@]})) && [[ ${out[-1]} != .. ]]; then unset 'out[-1]'; else out+=(..); fi ;;
    *) out+=("$part") ;;
    esac
  done
  REPLY="${out[*]}"
}

status=0
fail() {
  echo "$1" >&2
  status=1
}

while IFS= read -r file; do
  area=${file%%/*}
  [[ "$file" == */* && -n "${rank[$area]+x}" ]] || fail "tallyhall/$file: not in one of the areas (${areas[*]})"
done < <(find . -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\n' | sort)

pattern='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r hit; do
  [[ "$hit" =~ $pattern ]] || continue
  file="${BASH_REMATCH[1]#./}" line="${BASH_REMATCH[2]}" name="${BASH_REMATCH[3]}"
  area=${file%%/*}
  [[ -n "${rank[$area]+x}" ]] || continue
  if [[ -f "${file%/*}/$name" ]]; then
    fold "${file%/*}/$name"
  elif [[ -f "$name" ]]; then
    fold "$name"
  else
    continue
  fi
  to=${REPLY%%/*}
  [[ "$REPLY" == */* && -n "${rank[$to]+x}" ]] || continue
  ((rank[$to] <= rank[$area])) && continue
  fail "tallyhall/$file:$line: includes $name of $to/, an area above $area/"
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . | sort -t: -k1,1 -k2,2n)
exit $status
