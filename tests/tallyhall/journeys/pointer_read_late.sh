#!/bin/sh
# pointer_read_late.sh HOST TOP STEPS
#
# The pointer moved, dragged and its wheel turned while the program is held
# up, and each read where it was made: the collection manager (HOST,
# started as scripts/app starts it) on SDL2 under Xvfb with no window
# manager, the pointer driven through XTest (STEPS, pointer_steps.c). Each
# case runs with the program stopped while the pointer moves, and again
# without a stop. The display took X's motion hints and gave each move it
# read the place the pointer had when it was read:
# - menu: File opened, the pointer rests on Print, goes down two items and
#   back up; Return must run Print, not "Generate Printed Report (with
#   wizard)", which stayed lit (a move back to the place of the last move
#   read was the last the menu saw);
# - drag: in Add Data, a..z typed in Artist, a selection dragged across the
#   field, then Z: Artist must be saved as "Z" (the drag ended at its first
#   move: "Zbcdef...");
# - thumb: the scroll thumb of a 300-record list (fixtures/Hundreds.xml)
#   dragged down; the list must stop where the button went up (it stopped
#   at its first move, a few rows down);
# - wheel: five wheel clicks on the list, the pointer moved to the status
#   line after them; the list must scroll (they went to the status line).
# The list's top row is read by deleting it (multi-record delete, a click
# on the first row, Ctrl+W, Yes, Ctrl+S) and finding which record went.
set -u
steps=$3
. "$(dirname "$0")/records_app.sh"
records_journey "xwininfo python3" "$@"

# pointer STEP...: the pointer's steps, right after each other.
pointer() { "$steps" "$@"; }

# read_all: waits until the program has read what was sent to it.
read_all() { until_true 30 has_read "$pid"; }

# held STOP STEP...: the steps, the program stopped meanwhile when STOP is
# 1; then waits until it has read them.
held() {
  halt=$1
  shift
  [ "$halt" = 1 ] && kill -STOP "$pid"
  pointer "$@"
  kill -CONT "$pid"
  read_all
}

# started CASE [NAME]: the program on fixtures/NAME.xml, its collection
# window shown with the keyboard.
started() {
  start_records "$work/$1" ${2:-}
  records_shown && records_focused "$1" && read_all
}

# Where the window (at 32,80 on a bare server) shows them: the File menu's
# title, Print and the item two below it; the Edit menu and its Enable
# Multi-Record Delete; the list's first row, its scroll thumb, the status
# line below the list.
file_menu="48,90" print="100,112" print_below="100,132" wizard="100,152"
edit_menu="79 90" multi_delete="150 200" row1="200 162"
thumb_x=767 thumb_y=158 status_line="100,312"

menu() {
  case=menu$1
  started "$case" Small || return 1
  pointer "$file_menu" "*1"
  read_all
  pointer "$print"
  read_all
  # Held up for a moment as it goes down, and again as it comes back.
  held "$1" "$print_below" "$wizard"
  held "$1" "$print_below" "$print"
  xdotool key Return
  until_true 30 xvfb_window "^Print$" || {
    echo "$case: Return did not run Print; shown: $(xdotool search --onlyvisible --name . getwindowname %@ | tr '\n' '|')" >&2
    return 1
  }
  xdotool key Escape
}

# artist: the Artist field of the record saved after the first.
artist() {
  python3 - "$file" <<'EOF'
import sys
import xml.etree.ElementTree as ET

records = [{f.get("fname"): f.text or "" for f in r.findall("FIELD")}
           for r in ET.parse(sys.argv[1]).getroot().iter("RECORD")]
print(records[1].get("Artist", "") if len(records) > 1 else "(no record)")
EOF
}

drag() {
  case=drag$1
  started "$case" Records || return 1
  add_data_opened "$case" || return 1
  xdotool type 2
  xdotool key Tab
  xdotool type abcdefghijklmnopqrstuvwxyz
  read_all
  # Artist's line in Add Data: from its left end to past its last letter,
  # then away from the field.
  set -- $(xdotool getwindowgeometry --shell "$add" | awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"] }')
  x=$(($1 + 157)) y=$(($2 + 45))
  held "${case#drag}" "$x,$y" "+1" "$((x + 5)),$y" "$((x + 85)),$y" "$((x + 145)),$y" "$((x + 425)),$y" "-1" \
    "$((x + 225)),$((y + 200))"
  xdotool type Z
  xdotool key Return
  until_true 30 gone "^Add Data" || {
    echo "$case: Return did not close Add Data" >&2
    return 1
  }
  xdotool key ctrl+s
  until_true 30 grep -q 'n_records="2"' "$file" || {
    echo "$case: no record was saved" >&2
    return 1
  }
  got=$(artist)
  [ "$got" = Z ] || {
    echo "$case: Artist saved as \"$got\", not \"Z\"" >&2
    return 1
  }
}

# top_row: the Number of the list's first row shown ($top), deleted to
# read it.
top_row() {
  top=
  xdotool mousemove $row1 click 1
  read_all
  deleted_and_saved "$case" grep -q 'n_records="299"' "$file" || return 1
  top=$(python3 - "$file" <<'EOF'
import sys
import xml.etree.ElementTree as ET

kept = {int(f.text) for r in ET.parse(sys.argv[1]).getroot().iter("RECORD") for f in r.findall("FIELD")
        if f.get("fname") == "Number"}
print(*sorted(set(range(1, 301)) - kept))
EOF
  )
}

# listed CASE STOP STEP...: the steps on the 300-record list in
# multi-record delete, the program stopped meanwhile when STOP is 1; the
# list's top row after them is $top.
listed() {
  case=$1
  shift
  started "$case" Hundreds || return 1
  xdotool mousemove $edit_menu click 1
  read_all
  xdotool mousemove $multi_delete click 1
  read_all
  held "$@"
  top_row
}

thumb() {
  x=$thumb_x y=$thumb_y
  listed "thumb$1" "$1" "$x,$y" "+1" "$x,$((y + 2))" "$x,$((y + 12))" "$x,$((y + 27))" "$x,$((y + 42))" \
    "$x,$((y + 62))" "-1" "400,400"
}

wheel() {
  listed "wheel$1" "$1" "300,200" "301,200" "*5" "*5" "*5" "*5" "*5" "$status_line"
}

status=0
for stop in 1 0; do
  menu $stop || status=1
  end_records
  drag $stop || status=1
  end_records
done
# The list's top row after each: where the thumb was let go (far down the
# list), and 15 rows down after five wheel clicks of three; the same
# whether the program was held up or not.
for what in thumb wheel; do
  tops=
  for stop in 1 0; do
    $what $stop || status=1
    end_records
    tops="$tops $top"
  done
  set -- $tops
  echo "$what: top row $* (held up, not)"
  case $what in
  thumb) [ "${1:-0}" -gt 100 ] && [ "$1" = "${2:-}" ] ;;
  wheel) [ "${1:-0}" = 16 ] && [ "${2:-}" = 16 ] ;;
  esac || {
    echo "$what: the list's top row was$tops (held up, not)" >&2
    status=1
  }
done
exit $status
