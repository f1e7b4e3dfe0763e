#!/bin/sh
# fast_typing.sh HOST TOP
#
# A fast typist on a real display: the collection manager (HOST, started
# as scripts/app starts it) on SDL2 under Xvfb with no window manager, on
# fixtures/Records.xml, whose data-entry pane scrolls. Add Data, an ID,
# Tab 21 times to the long-text field at the bottom (the pane scrolls down
# to it) and a sentence typed at once, at 60 ms a key and at 10 ms a key;
# OK, then Ctrl+S. The saved file must hold the sentence as typed: the
# caret was put back to where it stood when the scroll began, a tick after
# it, and the keys typed meanwhile came out of order. Alt+F and Alt+Z
# pressed after the sentence (mnemonics the dialog does not have) must type
# nothing: X's text for them came as typed letters besides the keys' own
# system characters.
#
# FAST_TYPING_STALL=SECONDS stops the program for that long, again and
# again, 0.1 s apart, as a loaded machine does: the keys typed meanwhile
# are read in one go, and each must still reach the field that has the
# focus as the program takes it (they went to the one that had it when
# they were read: letters behind a Tab, Tabs lost).
set -u
. "$(dirname "$0")/records_app.sh"
records_journey "" "$@"
sentence="Album-concept de 28 minutes, arrangements de Jean-Claude Vannier."
notes_saved() { grep -q "Notes\">$sentence<" "$1"; }
status=0
for delay in 60 10; do
  start_records "$work/user$delay"
  [ -n "${FAST_TYPING_STALL:-}" ] && stall "$pid" "$FAST_TYPING_STALL" &
  if ! records_shown; then
    echo "$delay ms: the collection window did not show" >&2
    exit 1
  fi
  sleep 1
  xdotool key ctrl+n
  if ! until_true 30 xvfb_window "^Add Data"; then
    echo "$delay ms: Ctrl+N did not open Add Data" >&2
    exit 1
  fi
  sleep 1
  xdotool type --delay 60 "2"
  xdotool key --delay 60 $(printf 'Tab %.0s' $(seq 21))
  xdotool type --delay "$delay" "$sentence"
  xdotool key alt+f alt+z
  sleep 1
  # Tab leaves the long text for the OK button, which Return presses.
  xdotool key Tab Return
  until_true 10 gone "^Add Data" || {
    echo "$delay ms: OK did not close Add Data" >&2
    exit 1
  }
  sleep 0.5
  xdotool key ctrl+s
  if ! until_true 20 notes_saved "$file"; then
    echo "$delay ms: the saved Notes are not the sentence typed; the records saved:" >&2
    sed -n '/<DATA/,/<\/DATA>/p' "$file" >&2
    status=1
  fi
  kill "$pid" 2>/dev/null
  kill -CONT "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
done
exit $status
