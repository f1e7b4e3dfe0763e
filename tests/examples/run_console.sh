#!/bin/sh
# run_console.sh DROVAN TOP NAME
#
# Types tests/examples/console/NAME.dva (TOP the top of the checkout) into
# the console of `drovan -nw`, started in a fresh folder, on the headless
# display with the user of steps/console-NAME.steps (DROVAN_INPUT). Its
# standard output, with the folder written as @WORK@, must equal the
# NAME.out beside the input, and its status be 0.
set -u
drovan=$1 top=$2 name=$3
here=$(cd "$(dirname "$0")" && pwd)
expected=$top/tests/examples/console/$name.out
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" && cd "$work/run" || exit 1
folder=$(pwd -P)
env -u DISPLAY -u WAYLAND_DISPLAY DROVAN_CHECKS=all DROVAN_DISPLAY=headless \
  DROVAN_INPUT="$here/steps/console-$name.steps" \
  "$drovan" -nw <"$top/tests/examples/console/$name.dva" >"$work/console" 2>"$work/err"
status=$?
sed "s|$folder|@WORK@|g" "$work/console" >"$work/raw"
. "$here/check_run.sh"
if [ "$failed" -ne 0 ] && [ -s "$work/err" ]; then
  echo "standard error:" >&2
  cat "$work/err" >&2
fi
exit "$failed"
