#!/bin/sh
# run_xvfb_drag.sh DROVAN TOP STEPS
#
# A selection dragged in editpad while its program is held up: the example
# on SDL2 under a private Xvfb with no window manager, the pointer driven
# through XTest (STEPS, pointer_steps.c). a..z typed; the program stopped,
# a selection dragged from the line's start to past its end and the
# pointer moved away; the program goes on, Z is typed and the text saved.
# The file must hold "Z": the display gave a move it read the place the
# pointer had when it was read, the drag ended at its first move, and
# "Zbcdef..." was saved. Then again with the program not stopped.
set -u
drovan=$1 top=$2 steps=$3
. "$(dirname "$0")/xvfb_example.sh"
example_on_xvfb xdotool "$1" "$2" "$3"

fail() {
  xvfb_opened "$work/err"
  echo "editpad drag: $*" >&2
  example_output
  exit 1
}

read_all() { until_true 30 has_read "$pid"; }

# dragged STOP: a..z typed after what the line holds, then the whole line
# selected by a drag, the program stopped meanwhile when STOP is 1, and Z
# typed over it.
dragged() {
  xdotool key End
  xdotool type abcdefghijklmnopqrstuvwxyz
  read_all
  [ "$1" = 1 ] && kill -STOP "$pid"
  # The text's first line: its start at 12,55.
  "$steps" 12,55 +1 17,55 97,55 157,55 400,55 -1 300,300
  kill -CONT "$pid"
  read_all
  xdotool type Z
}

cd "$work" || exit 1
stoppable env -u DROVAN_DISPLAY -u DROVAN_INPUT SDL_VIDEODRIVER=x11 "$drovan" -tr "$top/examples/editpad.dvp" \
  </dev/null >"$work/out" 2>"$work/err" &
pid=$!
until_true 10 xdotool search --onlyvisible --name "^Editpad\$" || fail "no window \"Editpad\" was shown"
read_all
dragged 1
xdotool key ctrl+s
read_all
xdotool key End shift+Home
xdotool type "$work/note.txt"
xdotool key Return
holds "$work/note.txt" Z
dragged 0
xdotool key ctrl+s
holds "$work/note.txt" Z
xdotool key ctrl+q
until_true 10 sh -c "! kill -0 $pid" || fail "the program did not end"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "it ended with status $status"
exit 0
