#!/bin/sh
# run_commands.sh TOP PICDIFF TABLE GROUP [SAMPLE [NAME]]
#
# Every command of the collection window as a user reaches it: for each
# line of TABLE whose group is GROUP, the application is started as
# scripts/app starts it (headless, on a fresh copy of the sample
# collection), the steps of the line open the menu and click the entry,
# a picture is taken, the line's closing steps cancel or close what
# opened, and File / Exit ends the run. Each run must end with status 0,
# print no assertion, run-time error, fatal message or failed check, and
# its pictures must equal golden/<table>/<name>[-N].png. With DROVAN_UPDATE_GOLDEN=1
# the pictures become the goldens.
#
# A TABLE line: GROUP NAME STEPS... with the steps separated by " ; ";
# the word "shot" takes the picture ("watchshot CAPTION" the picture of the
# screen when it first shows CAPTION, even while the program works), "exit" is File / Exit and "ctlexit"
# the control window's Exit; a first step "checks=LIST" runs the line with
# those display checks only (ROAD_CHECKS, when set, wins).
set -u
top=$1 picdiff=$2 table=$3 group=$4
# The goldens lie in golden/<the table's name>/; the collection is the
# sample unless a fifth argument names another folder holding a Coins.xml;
# a sixth plays only the line of that name.
goldens=$(basename "$table" .txt)
sample=${5:-$top/examples/collection}
only=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
# The collection's path shows in some pictures, so each line's scratch
# folder has a fixed name; a lock of the line keeps two runs of it (two
# runs of the suite at once) apart, while other lines run beside it.
work=/tmp/tallyhall-road-$goldens-$group
user=
trap '[ -n "$user" ] && rm -rf "$user"; rmdir "$work" 2>/dev/null' EXIT
failed=0
ran=0
while IFS= read -r line; do
  case $line in "$group "*) ;; *) continue ;; esac
  set -- $line
  name=$2
  [ -n "$only" ] && [ "$name" != "$only" ] && continue
  steps=${line#"$1 $2 "}
  checks=all
  case $steps in checks=*)
    checks=${steps%% ; *}
    checks=${checks#checks=}
    steps=${steps#* ; } ;;
  esac
  user=$work/$name
  mkdir -p "$work" || exit 1
  exec 9>"$work.$name.lock" || exit 1
  flock 9 || exit 1
  rm -rf "$user"
  mkdir -p "$user/collection"
  cp -R "$sample/." "$user/collection/"
  rm -f "$user/collection/tour.steps"
  printf 'CM_COLLECTION : "Coins|%s"\n' "$user/collection/Coins.xml" >"$user/prefs.dvl"
  {
    echo "sleep 1"
    printf '%s\n' "$steps" | sed 's/ ; /\n/g' | awk -v name="$name" \
      '/^shot$/ { n++; print "sleep 0.5"; print "picture " name (n > 1 ? "-" n : "") ".png"; next }
       /^watchshot / { n++; print "watch " substr($0, 11) " " name (n > 1 ? "-" n : "") ".png"; next } { print }' | sed \
      -e 's|^exit$|sleep 0.5\nmenu "File" "Exit"\nsleep 0.5|' \
      -e 's|^ctlexit$|sleep 0.5\nclickon "Veskar Collection Manager - Control Window" "Exit"\nsleep 0.5|' \
      -e 's|^\(menu .*\)$|\1\nsleep 0.5|' -e 's|^\(clickon .*\)$|\1\nsleep 0.5|'
  } >"$user/steps"
  ran=$((ran + 1))
  (cd "$top" && env -u DISPLAY -u WAYLAND_DISPLAY DROVAN_CHECKS="${ROAD_CHECKS-$checks}" DROVAN_DISPLAY=headless \
    DROVAN_INPUT="$user/steps" build/app/tallyhall -pd"$user" </dev/null >"$user/out" 2>&1)
  status=$?
  bad=
  [ "$status" -ne 0 ] && bad="status $status"
  if grep -Eiq 'assert failed|run-time error|runtime error|fatal|check failed|error:' "$user/out"; then
    bad="${bad:+$bad, }a failure in the output"
  fi
  shots=$(printf '%s\n' "$steps" | sed 's/ ; /\n/g' | grep -c '^shot$\|^watchshot ')
  k=1
  while [ "$k" -le "$shots" ]; do
    file=$name.png
    [ "$k" -gt 1 ] && file=$name-$k.png
    picture=$user/$file
    golden=$here/golden/$goldens/$file
    if [ ! -s "$picture" ]; then
      bad="${bad:+$bad, }no picture $file"
    elif [ "${DROVAN_UPDATE_GOLDEN:-}" = 1 ]; then
      mkdir -p "$here/golden/$goldens"
      cp "$picture" "$golden"
    elif ! "$picdiff" "$golden" "$picture" >/dev/null 2>&1; then
      bad="${bad:+$bad, }the picture differs from $golden"
    fi
    k=$((k + 1))
  done
  if [ -n "$bad" ]; then
    echo "$name: $bad" >&2
    sed 's/^/  /' "$user/out" >&2
    failed=1
  fi
  rm -rf "$user"
  user=
  exec 9>&-
done <"$table"
if [ "$ran" -eq 0 ]; then
  echo "no command of group $group${only:+ named $only} in $table" >&2
  exit 1
fi
exit "$failed"
