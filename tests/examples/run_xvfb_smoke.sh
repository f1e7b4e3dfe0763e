#!/bin/sh
# run_xvfb_smoke.sh DROVAN TOP NAME
#
# A user at a bare X server: examples/NAME.dvp on SDL2 under a private Xvfb
# with no window manager, driven from outside by xdotool. The keyboard must
# reach the program right after start and after menus, alerts and dialogs
# close, a click in a scroll bar's trough must page and an arrow held down
# must repeat; what the user did is checked in what the program saved or
# printed.
#
# XVFB_SMOKE_STALL=SECONDS stops the program for that long, again and
# again, 0.1 s apart, as a loaded machine does: what the user did meanwhile
# is read in one go, and must still do what it did.
set -u
drovan=$1 top=$2 name=$3
. "$(dirname "$0")/xvfb_example.sh"
example_on_xvfb xdotool "$@"

fail() {
  xvfb_opened "$work/err"
  echo "$name on Xvfb: $*" >&2
  shot=${TMPDIR:-/tmp}/xvfbsmoke-$name.xwd
  xwd -root -silent -out "$shot" 2>/dev/null && echo "the screen is in $shot" >&2
  example_output
  exit 1
}

# Waits up to ten seconds for a window titled $1 to be shown.
shown() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no window \"$1\" was shown"
}

at() { xdotool mousemove "$1" "$2"; }
click() { at "$1" "$2" && xdotool click 1 && sleep 0.3; }
key() { xdotool key "$@" && sleep 0.3; }
type() { xdotool type --delay 20 "$1" && sleep 0.3; }

cd "$work" || exit 1
stoppable env -u DROVAN_DISPLAY -u DROVAN_INPUT SDL_VIDEODRIVER=x11 "$drovan" -tr "$top/examples/$name.dvp" \
  </dev/null >"$work/out" 2>"$work/err" &
pid=$!
[ -n "${XVFB_SMOKE_STALL:-}" ] && stall "$pid" "$XVFB_SMOKE_STALL" &

case $name in
editpad)
  shown Editpad
  sleep 0.5
  # Keys right after start, with no click first.
  type one
  # A menu opened from the keyboard and closed with Escape.
  key alt+f
  key Escape Escape
  type " two"
  # A menu opened with the mouse and closed by a click in the text (at
  # the end of its line).
  click 21 37
  click 400 55
  type " three"
  # The save dialog: the keys after it closes reach the text again.
  key ctrl+s
  key End shift+Home
  type "$work/note.txt"
  key Return
  holds "$work/note.txt" "one two three"
  type " four"
  key ctrl+s
  holds "$work/note.txt" "one two three four"
  # Escape closes the menu and leaves its title lit: a click on the title
  # opens it again, and Save is chosen from it.
  type " five"
  click 21 37
  key Escape
  click 21 37
  click 42 79
  holds "$work/note.txt" "one two three four five"
  # A menu opened from the keyboard where the pointer rests over Save As:
  # its first item is lit all the same, and Down lights Save.
  type " six"
  at 42 98
  sleep 0.3
  key alt+f
  key Down Return
  holds "$work/note.txt" "one two three four five six"

  # A long text: a click in the trough pages, the down arrow held repeats.
  seq -f "line %g" 100 >"$work/long.txt"
  key ctrl+o
  key End shift+Home
  type "$work/long.txt"
  key Return
  click 473 209
  click 12 55
  type P
  at 473 290
  xdotool mousedown 1
  sleep 1.5
  xdotool mouseup 1
  sleep 0.3
  click 12 55
  type A
  key ctrl+s
  for _ in $(seq 100); do
    grep -q '^A' "$work/long.txt" && break
    sleep 0.1
  done
  paged=$(grep -n '^P' "$work/long.txt" | cut -d: -f1)
  held=$(grep -n '^A' "$work/long.txt" | cut -d: -f1)
  [ -n "$paged" ] && [ -n "$held" ] || fail "the marks were not saved: $(head -40 "$work/long.txt")"
  [ "$paged" -ge 6 ] || fail "a click in the trough moved the text $((paged - 1)) lines, not a page"
  [ $((held - paged)) -ge 5 ] || fail "the arrow held for a second and a half moved $((held - paged)) lines"
  key ctrl+q
  ;;
gridedit)
  shown Planets
  sleep 0.5
  # A value the column refuses: the alert is answered with Return, then
  # the cell is edited again from the keyboard.
  click 307 131
  type x
  key Return
  shown ".*"
  key Return
  click 307 131
  type 7
  key Return
  click 326 290
  ;;
*) fail "no user for $name" ;;
esac

for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  fail "the program did not end"
fi
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "it ended with status $status"
case $name in
gridedit) grep -q '^Earth *1\.00 *7$' "$work/out" || fail "Earth's moons were not stored" ;;
esac
exit 0
