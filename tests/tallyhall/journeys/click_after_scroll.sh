#!/bin/sh
# click_after_scroll.sh HOST TOP
#
# A field clicked after Add Data's form was scrolled with its scroll bar:
# the collection manager (HOST, started as scripts/app starts it) on SDL2
# under Xvfb with no window manager, on fixtures/Gallery.xml, whose form is
# taller than the window. Location is clicked and typed into, the bar's
# thumb dragged down and let go below the window, Titre (shown at the
# bottom once scrolled) clicked and typed into; OK, Ctrl+S. Then again
# with the program held up during the drag, and again during the click
# and the typing (it reads each in one go). The saved record
# must hold each text in its field: the release, read before the press
# had set the bar's capture and made outside every window, was dropped;
# the bar kept the capture, the click on Titre went to it and the keys to
# Location.
set -u
. "$(dirname "$0")/records_app.sh"
records_journey "xwininfo python3" "$@"
# Where Add Data (at 18,54 on a bare server) shows them: Location at the
# top, the thumb of the bar at the top of its trough, below the window,
# and Titre at the bottom once the form is scrolled to its end.
location="449 99" thumb="758 78" below="758 800" titre="449 450"

# filled CASE HELD: the journey, the program stopped during the drag and
# then during the click and the typing when HELD is yes.
filled() {
  case=$1 held=$2
  start_records "$work/$case" Gallery
  records_shown || return 1
  records_focused "$case" || return 1
  add_data_opened "$case" || return 1
  xdotool mousemove $location click 1
  until_true 30 has_read "$pid"
  xdotool type LOC
  until_true 30 has_read "$pid"
  hold "$held"
  drag_thumb $thumb $below
  go_on "$held"
  hold "$held"
  xdotool mousemove $titre click 1
  [ "$held" = yes ] || until_true 30 has_read "$pid"
  xdotool type TITRE
  go_on "$held"
  xdotool key Tab Return
  until_true 10 gone "^Add Data"
  xdotool key ctrl+s
  one_record_saved "$case" '{"Location": "LOC", "Titre": "TITRE"}'
}

# hold HELD, go_on HELD: the program stopped, and let go on until it has
# read what came meanwhile (only that when HELD is not yes).
hold() { [ "$1" = yes ] && kill -STOP "$pid"; }
go_on() {
  [ "$1" = yes ] && kill -CONT "$pid"
  until_true 30 has_read "$pid"
}

status=0
for run in "plain no" "held yes"; do
  filled $run || status=1
  end_records
done
exit $status
