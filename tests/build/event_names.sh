#!/bin/sh
# event_names.sh TOP
#
# The toolkit's event codes have one list, drovan/public/drovan/events.h,
# and the control classes' identifiers are named in the public headers
# (kQelID... in drovan/public/drovan). No other file spells them as
# numbers: a constant of its own that holds one (kTimer = 118, kMsgFocus =
# 114, kStaticText = 131) or a message compared with a number (message ==
# 110) fails. A constant counts when its name says it is a message or an
# event, or ends as the public name does (kTimer for kQelTimerEvent,
# kStaticText for kQelIDStaticText); the compiled libraries are held to the
# class identifiers, the core may keep its own tables of them.
#
# The spellings still to be named are listed below as "file name"; a new
# one fails, and so does a listed one that is gone, so the list only
# shrinks.
set -u
top=$1
pending='tallyhall/base/tallyhall.h kTallyIDDictionary
tallyhall/base/tallyhall.h kTallyIDScreenWindow
tallyhall/entry/AddSepcialLinkDatabaseEntryDlg.cpp kStaticText
tallyhall/entry/AddSepcialLinkDatabaseEntryDlg.cpp kSeparator
tallyhall/entry/AddSepcialLinkDatabaseEntryDlg.cpp kGroupBox
tallyhall/entry/CollectionImageTester.cpp kSeparator
tallyhall/entry/CollectionImageTester.cpp kGroupBox'
public=$top/drovan/public/drovan
events=$public/events.h
[ -f "$events" ] || { echo "event_names.sh: no $events" >&2; exit 2; }

# "code stem" lines: kQelTimerEvent = 118 gives "118 Timer".
event_codes=$(sed -n 's/^ *kQel\([A-Za-z]*\)Event *= *\([0-9][0-9]*\).*/\2 \1/p' "$events")
class_codes=$(cat "$public"/*.h | sed -n 's/.*constexpr short kQelID\([A-Za-z]*\) *= *\([0-9][0-9]*\).*/\2 \1/p')

# scan KIND CODES FILES...: prints every spelled code of KIND in FILES.
scan() {
  kind=$1 codes=$2
  shift 2
  [ $# -gt 0 ] || return 0
  awk -v kind="$kind" -v codes="$codes" '
    BEGIN {
      n = split(codes, pairs, "\n")
      for (i = 1; i <= n; i++) {
        split(pairs[i], pair, " ")
        stem[pair[1]] = stem[pair[1]] " " pair[2]
      }
    }
    {
      line = $0
      gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
      sub(/\/\/.*/, "", line)
      rest = line
      while (match(rest, /(^|[^A-Za-z0-9_])k[A-Za-z0-9_]*[ \t]*=[ \t]*[0-9]+/)) {
        def = substr(rest, RSTART, RLENGTH)
        rest = substr(rest, RSTART + RLENGTH)
        if (rest ~ /^[0-9A-Za-z_.]/)
          continue
        name = def; sub(/^[^k]*/, "", name); sub(/[ \t]*=.*/, "", name)
        code = def; sub(/.*=[ \t]*/, "", code)
        if (!(code in stem))
          continue
        hit = kind == "event" && name ~ /(Msg|Message|Event)/
        n = split(stem[code], stems, " ")
        for (i = 1; i <= n; i++)
          if (length(name) > length(stems[i]) && substr(name, length(name) - length(stems[i]) + 1) == stems[i])
            hit = 1
        if (hit)
          print FILENAME ":" FNR ": " name " = " code " spells the " kind " code of" stem[code] "; use its name"
      }
      if (kind == "event" && match(line, /(^|[^A-Za-z0-9_])(message|msg|event)[ \t]*[!=]=[ \t]*[0-9]+([^0-9]|$)/)) {
        code = substr(line, RSTART, RLENGTH); sub(/.*=[ \t]*/, "", code); sub(/[^0-9]+$/, "", code)
        if (code in stem)
          print FILENAME ":" FNR ": a message compared with " code ", the event code of" stem[code] "; use its name"
      }
    }' "$@"
}

sources() {
  for dir in "$@"; do
    [ -d "$top/$dir" ] && find "$top/$dir" \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print
  done | grep -vxF "$events" | sort
}

found=$( (
  # shellcheck disable=SC2046
  scan event "$event_codes" $(sources drovan platform rtdrovan host latticore tallyhall zolmutil)
  # shellcheck disable=SC2046
  scan class "$class_codes" $(sources latticore tallyhall zolmutil)
))
failed=0
# The file and the constant of each finding, against the pending list.
printf '%s\n' "$found" | while IFS= read -r line; do
  [ -n "$line" ] || continue
  key=$(printf '%s\n' "$line" | sed "s|^$top/||; s|:[0-9]*: \([A-Za-z0-9_]*\) = .*| \1|")
  printf '%s\n' "$pending" | grep -qxF -- "$key" || printf '%s\n' "$line"
done >"${TMPDIR:-/tmp}/event_names.$$"
if [ -s "${TMPDIR:-/tmp}/event_names.$$" ]; then
  cat "${TMPDIR:-/tmp}/event_names.$$" >&2
  failed=1
fi
rm -f "${TMPDIR:-/tmp}/event_names.$$"
printf '%s\n' "$pending" | while IFS=' ' read -r file name; do
  [ -f "$top/$file" ] || continue
  printf '%s\n' "$found" | grep -qE "^$top/$file:[0-9]+: $name = " ||
    echo "$file: $name is no longer spelled; take it off the pending list"
done >"${TMPDIR:-/tmp}/event_names_gone.$$"
if [ -s "${TMPDIR:-/tmp}/event_names_gone.$$" ]; then
  cat "${TMPDIR:-/tmp}/event_names_gone.$$" >&2
  failed=1
fi
rm -f "${TMPDIR:-/tmp}/event_names_gone.$$"
exit "$failed"
