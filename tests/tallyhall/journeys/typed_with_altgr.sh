#!/bin/sh
# typed_with_altgr.sh HOST TOP
#
# Characters made with AltGr on European layouts: the collection manager
# (HOST, started as scripts/app starts it) on SDL2 under Xvfb with no
# window manager, on fixtures/Records.xml, the keyboard on a German, a
# French and a Spanish layout (AltGr is a level shift there, X's Mod5, not
# Alt). Add Data: a record whose Artist is a, AltGr's @, b, AltGr's €, c,
# AltGr's { and }, d, then three of the layout's dead keys reached with
# AltGr, each followed by a letter; OK, Ctrl+S. The real Alt: Alt+F, P
# opens Print from the collection window's File menu. Find: row 1
# clicked, Ctrl+F, the same text typed into the Find field, Return;
# Ctrl+W, Yes, Ctrl+S. The record saved must hold the text typed, and the
# one found and deleted must be it: AltGr was passed on as Alt and let go
# at the next key, and in the collection window that release took the
# keyboard to the menu bar; and a dead key, which the input method takes,
# typed before the composed letter the character of its place on a US
# keyboard ("'ô").
set -u
. "$(dirname "$0")/records_app.sh"
records_journey "xwininfo python3 setxkbmap" "$@"
# Row 1 of the list, where the window (at 32,80 on a bare server) shows it.
row1="200 162"

# typed LAYOUT AT EURO OPEN CLOSE DEAD COMPOSED: the journey on LAYOUT,
# whose AltGr makes @ € { } on the keys of those evdev key codes (xdotool
# takes a number that names no key symbol as a key code; AltGr is 108);
# DEAD the key codes of dead keys with AltGr, each with the letter typed
# after it, and COMPOSED the characters they make (Windows-1252, in hex).
typed() {
  layout=$1 at=$2 euro=$3 open=$4 close=$5 dead=$6 composed=$7
  text() {
    xdotool key a keydown 108 key "$at" keyup 108 key b keydown 108 key "$euro" keyup 108 key c \
      keydown 108 key "$open" key "$close" keyup 108 key d
    set -- $dead
    while [ $# -gt 0 ]; do
      xdotool keydown 108 key "$1" keyup 108 key "$2"
      shift 2
    done
  }
  start_records "$work/$layout"
  records_shown || return 1
  # The server takes a layout once a client is connected.
  setxkbmap "$layout" || return 1
  records_focused "$layout" && until_true 30 has_read "$pid"
  xdotool key ctrl+n
  until_true 30 xvfb_window "^Add Data" && until_true 30 has_read "$pid" || {
    echo "$layout: Ctrl+N did not open Add Data" >&2
    return 1
  }
  xdotool type 2
  xdotool key Tab
  text
  xdotool key Return
  until_true 10 gone "^Add Data" || {
    echo "$layout: Return did not close Add Data" >&2
    return 1
  }
  until_true 30 has_read "$pid"
  xdotool key ctrl+s
  until_true 30 grep -q 'n_records="2"' "$file" || {
    echo "$layout: the record typed into Add Data was not saved" >&2
    return 1
  }
  python3 - "$file" "$layout" "$composed" <<'EOF' || return 1
import re
import sys

artist = re.findall(rb'<FIELD fname="Artist">([^<]*)</FIELD>', open(sys.argv[1], "rb").read())
wanted = b"a@b\x80c{}d" + bytes.fromhex(sys.argv[3])
if artist[1:] != [wanted]:
    print(f"{sys.argv[2]}: Add Data saved {artist[1:]}, not {wanted} (Windows-1252)", file=sys.stderr)
    sys.exit(1)
EOF
  xdotool key alt+f
  until_true 10 has_read "$pid"
  xdotool key p
  until_true 10 xvfb_window "^Print$" || {
    echo "$layout: Alt+F, P did not open Print" >&2
    return 1
  }
  until_true 10 has_read "$pid"
  xdotool key Escape
  until_true 10 gone "^Print$" && until_true 30 has_read "$pid"
  xdotool mousemove $row1 click 1
  until_true 30 has_read "$pid"
  xdotool key ctrl+f
  until_true 30 xvfb_window "^Search Collection Records" && until_true 30 has_read "$pid" || {
    echo "$layout: Ctrl+F did not open Find" >&2
    return 1
  }
  text
  xdotool key Return
  until_true 10 gone "^Search Collection Records" && until_true 30 has_read "$pid"
  if xvfb_window "^Note$" >/dev/null; then
    echo "$layout: the text typed into Find was not found" >&2
    return 1
  fi
  xdotool key ctrl+w
  until_true 30 xvfb_window "^YesNo$" || {
    echo "$layout: Ctrl+W asked nothing" >&2
    return 1
  }
  xdotool key Return
  until_true 10 gone "^YesNo$" && until_true 30 has_read "$pid"
  xdotool key ctrl+s
  until_true 30 grep -q 'n_records="1"' "$file" || {
    echo "$layout: no record was deleted and saved" >&2
    return 1
  }
  grep -q '<FIELD fname="Number">1</FIELD>' "$file" || {
    echo "$layout: the record found and deleted was not the one typed" >&2
    return 1
  }
}

status=0
typed de 24 26 16 19 "48 o 34 e 21 c" f4ebe7 || status=1
end_records
typed fr 19 26 13 21 "51 e 48 a 34 i" e8e2ef || status=1
end_records
typed es 11 26 48 51 "47 n 47 o 21 c" f1f5e7 || status=1
end_records
exit $status
