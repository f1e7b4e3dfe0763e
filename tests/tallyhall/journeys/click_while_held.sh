#!/bin/sh
# click_while_held.sh HOST TOP
#
# A row clicked while the program is held up: the collection manager
# (HOST, started as scripts/app starts it) on SDL2 under Xvfb with no
# window manager, on fixtures/Small.xml (twelve records), its list in
# multi-record delete. Row 1 is clicked; the program is stopped, the focus
# leaves the collection window and comes back, row 3 is clicked (and in
# some cases a modifier pressed after the click, held until the program
# has read it all); the program goes on, Ctrl+W, Yes, Ctrl+S. The rows
# deleted must be those the clicks chose: SDL dropped a click it read
# within 10 ms of a focus change, so row 1 was deleted; and a click took
# the modifiers held when it was read, not those held when it was made.
set -u
. "$(dirname "$0")/records_app.sh"
records_journey "xwininfo python3" "$@"
saved() { ! grep -q 'n_records="12"' "$file"; }
# Where the window (at 32,80 on a bare server) shows them: the Edit menu
# and its Enable Multi-Record Delete, rows 1 and 3 of the list.
edit_menu="79 90" multi_delete="150 200" row1="200 162" row3="200 200"

# clicked CASE MODIFIER WANTED: row 3 clicked while the program is held up,
# then MODIFIER (none, or an xdotool key name) pressed and held until the
# program has read it all; WANTED the Numbers of the records kept.
clicked() {
  case=$1 modifier=$2 wanted=$3
  start_records "$work/$case" Small
  records_shown || return 1
  records_focused "$case" || return 1
  xdotool mousemove $edit_menu click 1
  until_true 30 has_read "$pid"
  xdotool mousemove $multi_delete click 1
  until_true 30 has_read "$pid"
  xdotool mousemove $row1 click 1
  until_true 30 has_read "$pid"
  kill -STOP "$pid"
  refocus "$records"
  xdotool mousemove $row3 click 1
  [ "$modifier" != none ] && xdotool keydown "$modifier"
  kill -CONT "$pid"
  until_true 30 has_read "$pid"
  [ "$modifier" != none ] && xdotool keyup "$modifier"
  deleted_and_saved "$case" saved || return 1
  python3 - "$file" "$case" "$wanted" <<'EOF'
import sys
import xml.etree.ElementTree as ET

path, case, wanted = sys.argv[1:]
kept = [f.text for r in ET.parse(path).getroot().iter("RECORD") for f in r.findall("FIELD")
        if f.get("fname") == "Number"]
if kept != wanted.split():
    print(f"{case}: the records kept: {' '.join(kept)}; wanted {wanted}", file=sys.stderr)
    sys.exit(1)
EOF
}

status=0
all_but_3="1 2 4 5 6 7 8 9 10 11 12"
clicked plain none "$all_but_3" || status=1
end_records
# Shift or Ctrl pressed after the click: a plain click still.
clicked shift_after shift "$all_but_3" || status=1
end_records
clicked ctrl_after ctrl "$all_but_3" || status=1
end_records
exit $status
