#!/bin/sh
# run_xvfb_layout.sh DROVAN TOP LAYOUT
#
# Characters made with AltGr: examples/editpad.dvp on SDL2 under a private
# Xvfb with no window manager, the keyboard on LAYOUT (de, fr or es, where
# AltGr is a level shift, X's Mod5, not Alt). The user types a, AltGr's
# @, b, AltGr's €, c, AltGr's { and }, then three of the layout's dead
# keys reached with AltGr, each followed by a letter, then saves with the
# real Alt: Alt+F opens the File menu, A its Save As, a name and Return.
# The file must hold what was typed: AltGr was passed on as Alt and let go
# at the next key, and that release took editpad to its menu bar, which
# swallowed the keys after it ("a€c" was saved); and a dead key, which the
# input method takes, typed before the composed letter the character of
# its place on a US keyboard ("'ô").
set -u
drovan=$1 top=$2 layout=$3
. "$(dirname "$0")/xvfb_example.sh"
example_on_xvfb "xdotool setxkbmap" "$@"

fail() {
  xvfb_opened "$work/err"
  echo "editpad on $layout: $*" >&2
  example_output
  exit 1
}

# Key codes of the evdev keyboard (xdotool takes a number that names no
# key symbol as a key code): AltGr, and the keys of @ € { } with it; the
# dead keys with AltGr, each with the letter typed after it, and the
# characters they make (octal, Windows-1252).
altgr=108
case $layout in
de) at=24 euro=26 open=16 close=19 dead="48 o 34 e 21 c" composed='\364\353\347' ;;
fr) at=19 euro=26 open=13 close=21 dead="51 e 48 a 34 i" composed='\350\342\357' ;;
es) at=11 euro=26 open=48 close=51 dead="47 n 47 o 21 c" composed='\361\365\347' ;;
*) fail "no keys for layout $layout" ;;
esac
with_altgr() { xdotool keydown $altgr key "$1" keyup $altgr; }

cd "$work" || exit 1
stoppable env -u DROVAN_DISPLAY -u DROVAN_INPUT SDL_VIDEODRIVER=x11 "$drovan" -tr "$top/examples/editpad.dvp" \
  </dev/null >"$work/out" 2>"$work/err" &
pid=$!
until_true 10 xvfb_window "^Editpad$" || fail "its window was not shown"
# The server takes a layout once a client is connected.
setxkbmap "$layout" || fail "setxkbmap $layout failed"
until_true 10 has_read "$pid"
xdotool key a
with_altgr $at
xdotool key b
with_altgr $euro
xdotool key c
with_altgr $open
with_altgr $close
set -- $dead
while [ $# -gt 0 ]; do
  with_altgr "$1"
  xdotool key "$2"
  shift 2
done
xdotool key alt+f
until_true 10 has_read "$pid"
xdotool key a
until_true 10 xvfb_window "^Save as$" || fail "Alt+F, A did not open Save As"
until_true 10 has_read "$pid"
xdotool key End shift+Home
xdotool type "$work/note.txt"
xdotool key Return
until_true 10 test -s "$work/note.txt" || fail "nothing was saved"
printf "a@b\\200c{}$composed\\n" >"$work/wanted"
cmp -s "$work/note.txt" "$work/wanted" ||
  fail "it saved \"$(od -An -c "$work/note.txt")\", not \"$(od -An -c "$work/wanted")\" (Windows-1252)"
# The letter that chooses a menu command is the menu's: it types nothing
# into the document (nor into the field of a dialog) after the command.
# Saved twice, a stray S of the first save would be in the file.
xdotool type " end"
for save in 1 2; do
  until_true 10 has_read "$pid"
  xdotool key alt+f
  until_true 10 has_read "$pid"
  xdotool key s
done
until_true 10 grep -q end "$work/note.txt" || fail "File / Save saved nothing"
until_true 10 has_read "$pid"
printf "a@b\\200c{}$composed end\\n" >"$work/wanted"
cmp -s "$work/note.txt" "$work/wanted" ||
  fail "after Alt+F, S it saved \"$(od -An -c "$work/note.txt")\", not \"$(od -An -c "$work/wanted")\""
xdotool key ctrl+q
until_true 10 sh -c "! kill -0 $pid" || fail "Ctrl+Q did not end it"
pid=
exit 0
