#!/bin/sh
# tallyhall_alerts.sh TOP
#
# tallyhall shows its alerts and asks for files only through
# base/TallyAlert.cpp, whose hooks a checking run installs: a direct
# cwStopAlert, cwNoteAlert, cwYesOrNo, cwThreeWayDialog, cwGetFile or
# cwPutFile elsewhere would reach the screen past the hooks. Comments do
# not count.
set -u
hits=$(find "$1/tallyhall" \( -name '*.cpp' -o -name '*.h' \) ! -path '*/base/TallyAlert.cpp' | sort |
  xargs grep -HnE '(^|[^A-Za-z0-9_])cw(StopAlert|NoteAlert|YesOrNo|ThreeWayDialog|GetFile|PutFile)[[:space:]]*\(' |
  grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
[ -z "$hits" ] && exit 0
echo "$hits" | sed 's/$/  <- use Tally_StopAlert, Tally_NoteAlert, Tally_YesOrNo, Tally_ThreeWay, Tally_GetFile or Tally_PutFile (base\/TallyAlert.h)/' >&2
exit 1
