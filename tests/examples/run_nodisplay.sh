#!/bin/sh
# run_nodisplay.sh DROVAN TOP
#
# Where there is no display and headless was not asked for, a program that
# shows windows and waits for input ends at once with status 1 and says
# why (examples/greet), while a program that only computes runs as it does
# anywhere (examples/hello under `drovan -tr`). The same holds when DISPLAY
# names a display where no server runs (a stale variable after ssh), and
# when DROVAN_DISPLAY holds a value the layer does not know, which the
# message then names.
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
# A display number no server listens on.
n=91
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
# ends_with MESSAGE VARIABLE=VALUE...: greet must end at once, saying MESSAGE.
ends_with() {
  message=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u DROVAN_DISPLAY -u DROVAN_INPUT "$@" timeout 20 "$drovan" -tr \
    examples/greet.dvp </dev/null >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 1 ] || ! grep -qF "$message" "$work/err"; then
    echo "greet with $* ended with status $status (124: it waited), not 1 and \"$message\":" >&2
    cat "$work/err" >&2
    failed=1
  fi
}
ends_with "waits for input, but the display cannot be opened" DISPLAY=":$n"
ends_with "waits for input, but DROVAN_DISPLAY=x11 names no display this program knows" DROVAN_DISPLAY=x11
exit "$failed"
