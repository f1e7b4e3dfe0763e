#!/bin/sh
# run_xvfb.sh DROVAN TOP NAME PICDIFF
#
# Starts examples/NAME.dvp from the top of the checkout TOP as the README
# does, on a real display: SDL2 on a private Xvfb. Before any input, what
# the X server shows (xwd) must come to look like golden/NAME-start.png, the
# headless picture of the same moment, within a small tolerance: drawing
# that never reaches the screen fails. Then the program is ended.
set -u
drovan=$1 top=$2 name=$3 picdiff=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/xvfb_example.sh"
# The server answers before the program opens it.
example_on_xvfb "xwd xdotool" "$@"
cd "$top" || exit 1
env -u DROVAN_DISPLAY -u DROVAN_INPUT SDL_VIDEODRIVER=x11 "$drovan" -tr "examples/$name.dvp" </dev/null \
  >"$work/out" 2>"$work/err" &
pid=$!
tries=0
until xwd -root -silent -out "$work/screen.xwd" 2>/dev/null &&
  "$picdiff" -t 1 "$here/golden/$name-start.png" "$work/screen.xwd" 2>"$work/diff"; do
  tries=$((tries + 1))
  if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -ge 200 ]; then
    xvfb_opened "$work/err"
    cat "$work/diff" >&2
    "$picdiff" -o "${TMPDIR:-/tmp}/xvfb-$name-screen.png" "$here/golden/$name-start.png" "$work/screen.xwd" \
      2>/dev/null
    echo "the screen never showed what golden/$name-start.png shows; it is in ${TMPDIR:-/tmp}/xvfb-$name-screen.png" >&2
    cat "$work/err" >&2
    exit 1
  fi
  sleep 0.1
done
exit 0
