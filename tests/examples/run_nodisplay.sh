#!/bin/sh
# run_nodisplay.sh DROVAN TOP
#
# Where there is no display and headless was not asked for, a program that
# shows windows and waits for input ends at once with status 1 and says
# why (examples/greet), while a program that only computes runs as it does
# anywhere (examples/hello under `drovan -tr`).
set -u
drovan=$1 top=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$top" || exit 1
failed=0
env -u DISPLAY -u WAYLAND_DISPLAY -u DROVAN_DISPLAY -u DROVAN_INPUT timeout 60 "$drovan" -tr examples/greet.dvp \
  </dev/null >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 1 ]; then
  echo "greet without a display ended with status $status, not 1 (124: it waited)" >&2
  failed=1
fi
if ! grep -q "waits for input, but there is no display" "$work/err"; then
  echo "greet without a display did not say why it ended:" >&2
  cat "$work/err" >&2
  failed=1
fi
env -u DISPLAY -u WAYLAND_DISPLAY -u DROVAN_DISPLAY -u DROVAN_INPUT timeout 60 "$drovan" -tr examples/hello.dvp \
  </dev/null >"$work/raw" 2>"$work/err"
status=$?
grep -v '^Loading user library ' "$work/raw" >"$work/out"
if [ "$status" -ne 0 ] || ! diff -u examples/hello.out "$work/out"; then
  echo "hello without a display ended with status $status" >&2
  cat "$work/err" >&2
  failed=1
fi
exit "$failed"
