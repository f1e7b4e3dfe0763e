#!/bin/sh
# run_headless.sh TOP PICDIFF
#
# Runs `scripts/app FOLDER` from the top of the checkout TOP without a
# display, on a fresh FOLDER: it must end with status 0, say where its
# picture is, and the picture equal golden/collection.png. The
# collection the user was given must still be the sample, read as it
# came. The display's checks are on (DROVAN_CHECKS=all): a step after
# which the screen drawn again differs, keys would be lost or a caption is
# cut fails the run. With DROVAN_UPDATE_GOLDEN=1 the picture becomes the
# golden.
set -u
top=$1 picdiff=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/road.$$.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$top" || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY -u DROVAN_DISPLAY -u DROVAN_INPUT DROVAN_CHECKS=all scripts/app "$work/user" \
  </dev/null >"$work/out" 2>"$work/err"
status=$?
failed=0
if [ "$status" -ne 0 ]; then
  echo "scripts/app ended with status $status" >&2
  failed=1
fi
said="No display: the collection manager ran headless; its windows are in $work/user/collection.png"
if [ "$(tail -n 1 "$work/out")" != "$said" ]; then
  echo "scripts/app did not say where the picture is:" >&2
  cat "$work/out" >&2
  failed=1
fi
if ! grep -q 'CM_COLLECTION : "Coins|'"$work"'/user/collection/Coins.xml"' "$work/user/prefs.dvl"; then
  echo "the preferences do not name the sample as the current collection" >&2
  failed=1
fi
if ! cmp -s "$top/examples/collection/Coins.xml" "$work/user/collection/Coins.xml"; then
  echo "the user's copy of the sample changed" >&2
  failed=1
fi
picture=$work/user/collection.png
golden=$here/golden/collection.png
if [ "${DROVAN_UPDATE_GOLDEN:-}" = 1 ]; then
  cp "$picture" "$golden"
elif ! "$picdiff" "$golden" "$picture"; then
  echo "the picture differs from $golden" >&2
  failed=1
fi
if [ "$failed" -ne 0 ] && [ -s "$work/err" ]; then
  echo "standard error:" >&2
  cat "$work/err" >&2
fi
exit "$failed"
