#!/bin/sh
# run_windowed.sh DROVAN TOP NAME WHERE PICDIFF [FOLDER]
#
# Runs examples/NAME.dvp (or FOLDER/NAME.dvp, FOLDER relative to TOP) as
# the README starts it, `drovan -tr examples/NAME.dvp` from the top of the
# checkout TOP (WHERE "top") or with the project's full path from a fresh
# folder (WHERE "elsewhere"), on the headless display with the user of
# steps/NAME.steps (DROVAN_INPUT). Its standard output must equal the
# NAME.out beside the project, its status be 0, and every picture
# the steps take (picture X.png) equal golden/NAME-X.png. With
# DROVAN_UPDATE_GOLDEN=1 the pictures become the goldens instead. The
# display's checks are on (DROVAN_CHECKS=all, platform/win32/winchecks.h);
# the two pictures a failed repaint check saves are kept in a folder named
# on standard error.
set -u
drovan=$1 top=$2 name=$3 where=$4 picdiff=$5 folder=${6:-examples}
here=$(cd "$(dirname "$0")" && pwd)
expected=$top/$folder/$name.out
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
checks=all
# Files the steps name live in the run's own folder, @WORK@.
sed "s|@WORK@|$work|g" "$here/steps/$name.steps" >"$work/input"
if [ "$where" = top ]; then
  cd "$top" || exit 1
  project=$folder/$name.dvp
else
  mkdir "$work/elsewhere" && cd "$work/elsewhere" || exit 1
  project=$top/$folder/$name.dvp
fi
DROVAN_CHECKS=$checks DROVAN_DISPLAY=headless DROVAN_INPUT=$work/input "$drovan" -tr "$project" </dev/null >"$work/raw" 2>"$work/err"
status=$?
. "$here/check_run.sh"
for picture in "$work"/*.png; do
  [ -e "$picture" ] || continue
  case $picture in
  *.drawn.png | *.redrawn.png)
    kept=${TMPDIR:-/tmp}/drovan-checks-$name-$$
    mkdir -p "$kept" && cp "$picture" "$kept/" && echo "kept $kept/$(basename "$picture")" >&2
    continue
    ;;
  esac
  golden=$here/golden/$name-$(basename "$picture")
  if [ "${DROVAN_UPDATE_GOLDEN:-}" = 1 ]; then
    cp "$picture" "$golden"
  elif ! "$picdiff" "$golden" "$picture"; then
    echo "the picture $(basename "$picture") differs from $golden" >&2
    failed=1
  fi
done
for golden in "$here/golden/$name"-*.png; do
  [ -e "$golden" ] || continue
  picture=$work/${golden##*/$name-}
  if [ ! -e "$picture" ]; then
    echo "no picture $(basename "$picture") was taken" >&2
    failed=1
  fi
done
if [ "$failed" -ne 0 ] && [ -s "$work/err" ]; then
  echo "standard error:" >&2
  cat "$work/err" >&2
fi
exit "$failed"
