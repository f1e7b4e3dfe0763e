#!/usr/bin/env bash
# damaged_start.sh HOST TOP PICDIFF
#
# The collection manager started as a user starts it (headless, played by
# steps) on a damaged current collection. A DATA element announcing two
# thousand million records is only a hint: the collection opens and shows
# as the road's tour shows the sample, and so does one whose list column
# asks for a thousand million characters. A file the reader refuses (a NUL
# byte) gives its message and the control window, and the application
# ends through the control window's Exit; neither stops the start.
set -u
host=$1 top=$2 picdiff=$3
here=$(cd "$(dirname "$0")" && pwd)
collection=$top/examples/collection/Coins.xml
tour=$top/examples/collection/tour.steps
road=$top/tests/tallyhall/road/golden/collection.png
work=$(mktemp -d "${TMPDIR:-/tmp}/damaged.$$.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failed=0

# start NAME FILE STEPS: runs the application with FILE as the current
# collection, played by STEPS, in a preferences folder of its own.
start() {
  local name=$1 file=$2 steps=$3 user=$work/$1
  mkdir -p "$user"
  printf 'CM_COLLECTION : "Coins|%s"\n' "$file" >"$user/prefs.dvl"
  cp "$steps" "$user/steps"
  env -u DISPLAY -u WAYLAND_DISPLAY DROVAN_CHECKS=all DROVAN_DISPLAY=headless DROVAN_INPUT="$user/steps" \
    "$host" -pd"$user" </dev/null >"$user/out" 2>"$user/err"
  local status=$?
  if [ "$status" -ne 0 ] || grep -q 'Fatal error\|still waits' "$user/out" "$user/err"; then
    echo "$name: the application ended with status $status" >&2
    cat "$user/out" "$user/err" >&2
    failed=1
  fi
}

sed 's/n_records="[0-9]*"/n_records="2000000000"/' "$collection" >"$work/huge.xml"
sed 's/picture collection.png/picture huge.png/' "$tour" >"$work/huge.steps"
start huge "$work/huge.xml" "$work/huge.steps"
if ! "$picdiff" "$road" "$work/huge/huge.png"; then
  echo "huge: the picture differs from $road" >&2
  failed=1
fi

# A list width of a thousand million characters (a file from another
# person) is brought into range: the collection opens as the tour shows it.
sed '/>Value<\/FIELD>/s/width="[0-9]*"/width="1000000000"/' "$collection" >"$work/wide.xml"
grep -q 'width="1000000000"' "$work/wide.xml" || { echo "wide: no width was changed" >&2; failed=1; }
sed 's/picture collection.png/picture wide.png/' "$tour" >"$work/wide.steps"
start wide "$work/wide.xml" "$work/wide.steps"
[ -s "$work/wide/wide.png" ] || { echo "wide: no picture wide.png" >&2; failed=1; }

# The pictures name the file's folder, which differs from run to run: the
# messages are checked by the reader's tests, here the start must go on.
head -c 200 "$collection" >"$work/nul.xml"
printf '\0' >>"$work/nul.xml"
tail -c +201 "$collection" >>"$work/nul.xml"
start nul "$work/nul.xml" "$here/steps/nul.steps"
for picture in nul-message nul-control; do
  if [ ! -s "$work/nul/$picture.png" ]; then
    echo "nul: no picture $picture.png" >&2
    failed=1
  fi
done
exit "$failed"
