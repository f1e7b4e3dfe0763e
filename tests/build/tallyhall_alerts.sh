#!/bin/sh
# tallyhall_alerts.sh TOP
#
# tallyhall shows its alerts only through base/TallyAlert.cpp, whose hook a
# checking run installs: a direct cwStopAlert or cwNoteAlert elsewhere
# would reach the screen past the hook. Comments do not count.
set -u
hits=$(find "$1/tallyhall" \( -name '*.cpp' -o -name '*.h' \) ! -path '*/base/TallyAlert.cpp' | sort |
  xargs grep -nE '(^|[^A-Za-z0-9_])cw(Stop|Note)Alert[[:space:]]*\(' |
  grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
[ -z "$hits" ] && exit 0
echo "$hits" | sed 's/$/  <- use Tally_StopAlert or Tally_NoteAlert (base\/TallyAlert.h)/' >&2
exit 1
