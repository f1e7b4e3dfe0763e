#!/bin/sh
# run_xvfb.sh TOP PICDIFF
#
# Starts `scripts/app FOLDER` from the top of the checkout TOP on a real
# display: SDL2 on a private Xvfb. What the X server shows (xwd) must come
# to look like golden/collection.png, the headless picture of the same
# moment, within 1%: windows that never reach the screen fail. Then Alt+F
# must open the File menu and leave it open (golden/collection-file-menu.png,
# taken from this display): the X focus moving to the menu and back made
# SDL let go of Alt and press it again, which closed the menu. Alt alone,
# Right and Down must then open the Edit menu. Then the application is
# ended.
set -u
top=$1 picdiff=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/../../support/xvfb.sh"
xvfb_reexec "$0" "xvfb-run xwd xdotool" "$@"
work=$(mktemp -d "${TMPDIR:-/tmp}/road.$$.XXXXXX") || exit 1
pid=
# An X error the program reported fails the run.
trap 'status=$?; [ -n "$pid" ] && kill "$pid" 2>/dev/null; xvfb_no_x_errors "$work/err" || status=1
  rm -rf "$work"; exit $status' EXIT
cd "$top" || exit 1
xvfb_wait_answer
# shows GOLDEN TRIES: polls, every 0.1 s and TRIES times at most, until
# the screen looks like GOLDEN within 1%; else keeps the screen to look at.
shows() {
  tries=0
  until xwd -root -silent -out "$work/screen.xwd" 2>/dev/null &&
    "$picdiff" -t 1 "$1" "$work/screen.xwd" 2>"$work/diff"; do
    tries=$((tries + 1))
    if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -ge "$2" ]; then
      cat "$work/diff" >&2
      "$picdiff" -o "${TMPDIR:-/tmp}/xvfb-road-screen.png" "$1" "$work/screen.xwd" 2>/dev/null
      echo "the screen does not show what $1 shows; it is in ${TMPDIR:-/tmp}/xvfb-road-screen.png" >&2
      return 1
    fi
    sleep 0.1
  done
}
env -u WAYLAND_DISPLAY -u DROVAN_DISPLAY -u DROVAN_INPUT SDL_VIDEODRIVER=x11 scripts/app "$work/user" \
  </dev/null >"$work/out" 2>"$work/err" &
pid=$!
shows "$here/golden/collection.png" 300 || { xvfb_opened "$work/err"; cat "$work/err" >&2; exit 1; }
xdotool key alt+f
menu=$here/golden/collection-file-menu.png
shows "$menu" 100 || exit 1
# Still open a moment later: the echo of Alt came after the menu showed.
for _ in 1 2 3 4 5; do
  sleep 0.1
  shows "$menu" 1 || exit 1
done
# Alt alone still takes the keyboard to the menu bar: Escape twice leaves
# the menu and the bar, then Alt, Right and Down open the Edit menu.
xdotool key Escape Escape
shows "$here/golden/collection.png" 100 || exit 1
xdotool key alt Right Down
shows "$here/golden/collection-edit-menu.png" 100 || exit 1
exit 0
