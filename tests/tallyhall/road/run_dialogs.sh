#!/bin/sh
# run_dialogs.sh HOST TOP PICDIFF
#
# Runs the collection manager HOST (build/app/tallyhall) headless on a copy
# of the sample collection with the user of dialogs.steps: it must end
# through File / Exit with status 0, and the pictures of the dialogs equal
# golden/dialogs-*.png (the About and Backup dialogs' show the run's own
# folder, so they are only required to exist). With DROVAN_UPDATE_GOLDEN=1 the pictures
# become the goldens.
set -u
host=$1 top=$2 picdiff=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/dialogs.$$.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/user/collection"
cp -R "$top/examples/collection/." "$work/user/collection/"
rm -f "$work/user/collection/tour.steps"
printf 'CM_COLLECTION : "Coins|%s"\n' "$work/user/collection/Coins.xml" >"$work/user/prefs.dvl"
sed "s|@WORK@|$work|g" "$here/dialogs.steps" >"$work/dialogs.steps"
cd "$work" || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY DROVAN_CHECKS=all DROVAN_DISPLAY=headless DROVAN_INPUT="$work/dialogs.steps" \
  "$host" -pd"$work/user" </dev/null >"$work/out" 2>"$work/err"
status=$?
failed=0
if [ "$status" -ne 0 ]; then
  echo "the collection manager ended with status $status" >&2
  failed=1
fi
# The About and Backup dialogs show the run's own folder: their pictures
# are only required to exist.
for name in about backup; do
  if [ ! -e "$work/$name.png" ]; then
    echo "no picture $name.png was taken" >&2
    failed=1
  fi
done
for name in mode thumb; do
  picture=$work/$name.png golden=$here/golden/dialogs-$name.png
  if [ ! -e "$picture" ]; then
    echo "no picture $name.png was taken" >&2
    failed=1
  elif [ "${DROVAN_UPDATE_GOLDEN:-}" = 1 ]; then
    cp "$picture" "$golden"
  elif ! "$picdiff" "$golden" "$picture"; then
    echo "the picture $name.png differs from $golden" >&2
    failed=1
  fi
done
if [ "$failed" -ne 0 ] && [ -s "$work/err" ]; then
  echo "standard error:" >&2
  cat "$work/err" >&2
fi
exit "$failed"
