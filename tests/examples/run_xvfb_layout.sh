#!/bin/sh
# run_xvfb_layout.sh DROVAN TOP LAYOUT
#
# Characters made with AltGr: examples/editpad.dvp on SDL2 under a private
# Xvfb with no window manager, the keyboard on LAYOUT (de or fr, where
# AltGr is a level shift, X's Mod5, not Alt). The user types a, AltGr's
# @, b, AltGr's €, c, AltGr's { and }, then saves with the real Alt: Alt+F
# opens the File menu, A its Save As, a name and Return. The file must
# hold what was typed: AltGr was passed on as Alt and let go at the next
# key, and that release took editpad to its menu bar, which swallowed the
# keys after it ("a€c" was saved).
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
# key symbol as a key code): AltGr, and the keys of @ € { } with it.
altgr=108
case $layout in
de) at=24 euro=26 open=16 close=19 ;;
fr) at=19 euro=26 open=13 close=21 ;;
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
xdotool key alt+f
until_true 10 has_read "$pid"
xdotool key a
until_true 10 xvfb_window "^Save as$" || fail "Alt+F, A did not open Save As"
until_true 10 has_read "$pid"
xdotool key End shift+Home
xdotool type "$work/note.txt"
xdotool key Return
until_true 10 test -s "$work/note.txt" || fail "nothing was saved"
printf 'a@b\200c{}\n' >"$work/wanted"
cmp -s "$work/note.txt" "$work/wanted" || fail "it saved \"$(od -An -c "$work/note.txt")\", not a@b€c{} (in Windows-1252)"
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
printf 'a@b\200c{} end\n' >"$work/wanted"
cmp -s "$work/note.txt" "$work/wanted" || fail "after Alt+F, S it saved \"$(od -An -c "$work/note.txt")\", not a@b€c{} end"
xdotool key ctrl+q
until_true 10 sh -c "! kill -0 $pid" || fail "Ctrl+Q did not end it"
pid=
exit 0
