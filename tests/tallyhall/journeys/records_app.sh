# records_app.sh: sourced by the journeys that run the collection manager
# on an X server, called as SCRIPT HOST TOP: sets $host (absolute), $top
# and $here (the journey's folder) and brings in tests/support/xvfb.sh.
host=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") top=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$top/tests/support/xvfb.sh"

# records_journey "TOOLS" ARGS...: the journey's start: fails unless
# xvfb-run, xdotool and TOOLS are installed, runs the journey again under a
# fresh Xvfb, makes its work folder ($work) and waits for the server. On
# exit the program ($pid), woken first in case it was stopped, is ended
# and the work folder removed; the journey fails when a program it started
# reported an X error.
records_journey() {
  tools=$1
  shift
  xvfb_reexec "$0" "xvfb-run xdotool $tools" "$@"
  work=$(mktemp -d "${TMPDIR:-/tmp}/records.$$.XXXXXX") || exit 1
  pid=
  trap 'status=$?; [ -n "$pid" ] && kill -CONT "$pid" 2>/dev/null && kill "$pid" 2>/dev/null
    xvfb_no_x_errors "$work"/*/err || status=1
    rm -rf "$work"; exit $status' EXIT
  xvfb_wait_answer
}

# start_records USER [NAME]: makes USER a fresh user folder whose current
# collection is a copy of fixtures/NAME.xml (Records by default; $file) and
# starts the program there as scripts/app starts it, on SDL2, in the
# background ($pid), ready to be stopped.
start_records() {
  user=$1 collection=${2:-Records}
  mkdir -p "$user/collection"
  cp "$here/fixtures/$collection.xml" "$user/collection/"
  printf 'CM_COLLECTION : "%s|%s"\n' "$collection" "$user/collection/$collection.xml" >"$user/prefs.dvl"
  file=$user/collection/$collection.xml
  (cd "$user" && stoppable env -u WAYLAND_DISPLAY -u DROVAN_DISPLAY -u DROVAN_INPUT SDL_VIDEODRIVER=x11 \
    "$host" -pd"$user" </dev/null >"$user/out" 2>"$user/err") &
  pid=$!
}

# records_shown: waits for the collection window (titled as the
# collection); when it does not show, shows the program's standard error
# and fails (or has the run tried again on a fresh server when the
# display could not be opened).
records_shown() {
  until_true 60 xvfb_window "^$collection" && return 0
  xvfb_opened "$user/err"
  cat "$user/err" >&2
  return 1
}

# records_focused LABEL: waits for the collection window ($records) to
# take the keyboard; when it does not, says so after LABEL and fails.
records_focused() {
  records=$(xvfb_window "^$collection")
  until_true 30 focused "$records" && return 0
  echo "$1: the collection window did not take the focus" >&2
  return 1
}

# add_data_opened LABEL: Ctrl+N in the collection window opens Add Data
# ($add), which takes the keyboard and is read; when it does not open, says
# so after LABEL and fails.
add_data_opened() {
  xdotool key ctrl+n
  until_true 30 xvfb_window "^Add Data" || {
    echo "$1: Ctrl+N did not open Add Data" >&2
    return 1
  }
  add=$(xvfb_window "^Add Data")
  until_true 30 focused "$add" && until_true 30 has_read "$pid"
}

# focused WINDOW: WINDOW has the keyboard.
focused() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

# gone TITLE: no window titled TITLE is shown.
gone() { ! xvfb_window "$1" >/dev/null; }

# refocus WINDOW: the keyboard leaves WINDOW for the root window and comes
# back (what a program stopped meanwhile reads in one go).
refocus() { xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')" windowfocus "$1"; }

# end_records: ends the program ($pid), woken first in case it was
# stopped, and waits for it, ready for the next case.
end_records() {
  kill -CONT "$pid" 2>/dev/null
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

# drag_thumb X Y X2 Y2: the left button pressed at X,Y, the pointer moved
# to X2,Y2 and let go there.
drag_thumb() { xdotool mousemove "$1" "$2" mousedown 1 mousemove "$3" "$4" mouseup 1; }

# deleted_and_saved CASE TEST...: the records chosen deleted (Ctrl+W, then
# Return for Yes) and the collection saved (Ctrl+S); fails unless TEST (a
# command and its arguments) comes true within 30 seconds.
deleted_and_saved() {
  which=$1
  shift
  xdotool key ctrl+w
  until_true 30 xvfb_window "^YesNo$" || {
    echo "$which: Ctrl+W asked nothing" >&2
    return 1
  }
  xdotool key Return
  until_true 10 gone "^YesNo$"
  xdotool key ctrl+s
  until_true 30 "$@" || {
    echo "$which: nothing was deleted and saved" >&2
    return 1
  }
}

# grown: the collection saved with more than its one record.
grown() { ! grep -q 'n_records="1"' "$file"; }

# one_record_saved CASE WANTED: fails unless the collection is saved
# within 30 seconds with one record after its first, whose fields that
# are not empty are WANTED (a JSON object, as {"Artist": "xy"}).
one_record_saved() {
  until_true 30 grown || {
    echo "$1: no record was saved" >&2
    return 1
  }
  python3 - "$file" "$1" "$2" <<'PY'
import json
import sys
import xml.etree.ElementTree as ET

path, case, wanted = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
records = [{f.get("fname"): f.text or "" for f in r.findall("FIELD")}
           for r in ET.parse(path).getroot().iter("RECORD")]
saved = [{k: v for k, v in r.items() if v} for r in records[1:]]
if saved != [wanted]:
    print(f"{case}: the records saved after the first: {saved}; wanted {wanted}", file=sys.stderr)
    sys.exit(1)
PY
}
