#!/bin/sh
# typed_while_held.sh HOST TOP
#
# A record typed into Add Data while the program is held up: the
# collection manager (HOST, started as scripts/app starts it) on SDL2 under
# Xvfb with no window manager, on fixtures/Records.xml. The program is
# stopped; the user comes back to its window from elsewhere (the focus
# leaves it and comes back), presses Ctrl+N, types a whole record, Tab
# to OK, Return and Ctrl+S; then the program goes on and reads all of it
# in one go, the focus change with it. The saved file must hold the record
# exactly as typed, and no other new one: Ctrl's release, read with the
# focus change, was taken for the change's echo and Ctrl stayed held, so
# the letters were Ctrl keys and Ctrl+M (a Return) pressed OK on an empty
# or half-typed record.
#
# Then again with the mouse moved 40,000 times over the window first,
# while the program is stopped: SDL passed on each X event it read as an
# event of its own besides its own moves, its queue (65,535 events) was
# full after some 33,000 moves, and Tab and the keys after it were dropped.
set -u
. "$(dirname "$0")/records_app.sh"
records_journey "xwininfo python3" "$@"

# typed CASE MOVES: the journey, the mouse moved MOVES times over the
# collection window (which a bare server shows at 32,80) before Ctrl+N.
typed() {
  case=$1 moves=$2
  start_records "$work/$case"
  records_shown || {
    echo "$case: the collection window did not show" >&2
    return 1
  }
  records_focused "$case" || return 1
  kill -STOP "$pid"
  refocus "$records"
  if [ "$moves" -gt 0 ]; then
    xdotool $(awk -v n="$moves" 'BEGIN { for (i = 0; i < n; i++) printf "mousemove %d 200 ", 300 + i % 2 }')
  fi
  xdotool key ctrl+n
  xdotool type "2"
  xdotool key Tab
  xdotool type "Jane Birkin"
  xdotool key Tab
  xdotool type "Di Doo Dah"
  xdotool key Tab
  xdotool type "Premier album, 1973."
  xdotool key Tab
  xdotool type "Fontana 6325 022"
  xdotool key Tab
  xdotool type "France"
  xdotool key Tab
  xdotool type "1973"
  # From Year to Notes, the last field; Tab leaves it for OK.
  xdotool key $(printf 'Tab %.0s' $(seq 15))
  xdotool type "Arrangements de Jean-Claude Vannier."
  # OK, and Ctrl+S in the collection window once Add Data has gone.
  xdotool key Tab Return ctrl+s
  kill -CONT "$pid"
  if ! until_true 30 grown; then
    sed -n '/<DATA/,/<\/DATA>/p' "$file" >&2
    echo "$case: no record was saved" >&2
    return 1
  fi
  python3 - "$file" "$case" <<'EOF'
import sys
import xml.etree.ElementTree as ET

records = [{f.get("fname"): f.text or "" for f in r.findall("FIELD")}
           for r in ET.parse(sys.argv[1]).getroot().iter("RECORD")]
want = {"Number": "2", "Artist": "Jane Birkin", "Title": "Di Doo Dah",
        "Description": "Premier album, 1973.", "Catalogue": "Fontana 6325 022",
        "Country": "France", "Year": "1973", "Notes": "Arrangements de Jean-Claude Vannier."}
if len(records) != 2 or records[1] != want:
    print(sys.argv[2] + ": the records saved after the first:", records[1:], file=sys.stderr)
    print("wanted:", want, file=sys.stderr)
    sys.exit(1)
EOF
}

status=0
for run in "plain 0" "moved 40000"; do
  typed $run || status=1
  end_records
done
exit $status
