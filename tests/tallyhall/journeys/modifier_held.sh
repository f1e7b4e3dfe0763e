#!/bin/sh
# modifier_held.sh HOST TOP
#
# A modifier pressed while the program is held up: the collection manager
# (HOST, started as scripts/app starts it) on SDL2 under Xvfb with no
# window manager, on fixtures/Records.xml. Add Data is open; the program
# is stopped, the focus leaves Add Data and comes back, keys are typed;
# then a modifier goes down, the program goes on and reads all of it, a
# key is typed with the modifier held, the modifier goes up, more keys,
# Return (OK) and Ctrl+S. Each key must come with the modifiers held when
# it was typed: those read with the focus change came with the modifier
# held at the moment they were read (Shift+Tab went back, Ctrl+X cut,
# Shift+Left selected).
set -u
. "$(dirname "$0")/records_app.sh"
records_journey "xwininfo python3" "$@"

# held CASE MODIFIER BEFORE HELD AFTER WANTED: BEFORE (xdotool key names)
# typed while the program is stopped, HELD with MODIFIER held once it goes
# on, then AFTER; WANTED the new record's Number, Artist and Title.
held() {
  case=$1 modifier=$2 before=$3 while_held=$4 after=$5 wanted=$6
  start_records "$work/$case"
  records_shown || return 1
  records_focused "$case" || return 1
  add_data_opened "$case" || return 1
  kill -STOP "$pid"
  refocus "$add"
  xdotool key $before
  xdotool keydown "$modifier"
  kill -CONT "$pid"
  until_true 30 has_read "$pid"
  xdotool key $while_held
  xdotool keyup "$modifier"
  xdotool key $after Return
  until_true 10 gone "^Add Data"
  xdotool key ctrl+s
  until_true 30 grown || {
    echo "$case: no record was saved" >&2
    return 1
  }
  python3 - "$file" "$case" "$wanted" <<'EOF'
import sys
import xml.etree.ElementTree as ET

path, case, wanted = sys.argv[1:]
records = [{f.get("fname"): f.text or "" for f in r.findall("FIELD")}
           for r in ET.parse(path).getroot().iter("RECORD")]
want = dict(zip(["Number", "Artist", "Title"], wanted.split("|")))
if records[1:] != [want]:
    print(f"{case}: the records saved after the first: {records[1:]}; wanted {want}", file=sys.stderr)
    sys.exit(1)
EOF
}

status=0
held shift shift "7 Tab x y" "z" "Tab w" "7|xyZ|w" || status=1
end_records
held ctrl ctrl "7 Tab x y" "a" "q Tab w" "7|q|w" || status=1
end_records
held arrows shift "7 Tab a b c d Left Left x" "y" "Tab w" "7|abxYcd|w" || status=1
end_records
exit $status
