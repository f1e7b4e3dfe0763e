#!/bin/sh
# typed_after_flood.sh HOST TOP FLOOD
#
# Keys typed after a flood of pointer moves over a program held up: the
# collection manager (HOST, started as scripts/app starts it) on SDL2
# under Xvfb with no window manager, on fixtures/Records.xml, Add Data
# open. The program is stopped; the mouse moves (FLOOD, pointer_flood.c)
# 100,000, 200,000 or 300,000 times over Add Data, or 20,000 times across
# its edge into the collection window under it; then 2, Tab, xy and Return
# (OK) are typed. The program goes on, and Ctrl+S is typed at once, while it still
# catches up. The record saved must be 2 and xy, and the program must have
# reached the Return within a second of processor time: SDL queued an
# event for each move and each crossing, its queue (65,535 events) was
# full after some 65,000 moves or 20,000 crossings, and the keys after
# were dropped; what it had queued took it seconds to read, and keys typed
# meanwhile were dropped too.
set -u
flood=$3
. "$(dirname "$0")/records_app.sh"
records_journey "xwininfo python3" "$@"

# geometry WINDOW: where the window is, as x y width height.
geometry() {
  xdotool getwindowgeometry --shell "$1" |
    awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }'
}

# outside WINDOW X Y W H: a point of the window outside the rectangle X Y W
# H, below or beside it.
outside() {
  set -- $(geometry "$1") $2 $3 $4 $5
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v ax="$5" -v ay="$6" -v aw="$7" -v ah="$8" 'BEGIN {
    if (y + h - 10 >= ay + ah) print x + 10, y + h - 10
    else if (x + w - 10 >= ax + aw) print x + w - 10, y + 10
    else exit 1 }'
}

# clock: seconds since the epoch, in milliseconds.
clock() { date +%s%3N; }

# cpu PID: the processor time PID has used, in milliseconds.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15) * 1000 / hz) }' "/proc/$1/stat"; }

# flooded CASE COUNT ACROSS: the journey, the pointer moved COUNT times
# within Add Data, or across its edge when ACROSS is 1.
flooded() {
  case=$1 count=$2 across=$3
  start_records "$work/$case"
  records_shown || return 1
  records_focused "$case" || return 1
  add_data_opened "$case" || return 1
  set -- $(geometry "$add")
  from="$(($1 + $3 / 2)) $(($2 + $4 / 2))"
  to="$(($1 + $3 / 2 + 1)) $(($2 + $4 / 2))"
  if [ "$across" = 1 ]; then
    to=$(outside "$records" "$@") || {
      echo "$case: Add Data covers the collection window" >&2
      return 1
    }
  fi
  kill -STOP "$pid"
  "$flood" "$count" $from $to || return 1
  xdotool type 2
  xdotool key Tab
  xdotool type xy
  xdotool key Return
  used=$(cpu "$pid") started=$(clock)
  kill -CONT "$pid"
  xdotool key ctrl+s
  # Looked at without a pause between looks, for the time it took.
  while ! gone "^Add Data"; do
    [ $(($(clock) - started)) -lt 30000 ] && continue
    echo "$case: Return did not close Add Data" >&2
    return 1
  done
  used=$(($(cpu "$pid") - used)) took=$(($(clock) - started))
  echo "$case: caught up in $took ms, $used ms of processor time"
  if [ "$used" -gt 1000 ]; then
    echo "$case: catching up took $used ms of processor time" >&2
    return 1
  fi
  one_record_saved "$case" '{"Number": "2", "Artist": "xy"}'
}

status=0
for run in "moves100k 100000 0" "moves200k 200000 0" "moves300k 300000 0" "crossings20k 20000 1"; do
  flooded $run || status=1
  end_records
done
exit $status
