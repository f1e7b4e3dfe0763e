#!/bin/sh
# window_title.sh HOST TOP
#
# The collection window's title outside ASCII, as a window manager reads
# it: the collection manager (HOST) on SDL2 under Xvfb with no window
# manager, on a collection named "Timbres de Zoé – Grüße" (Windows-1252 in
# the file, as the program writes it). xprop in a UTF-8 locale must show
# the name in both of the window's title properties: _NET_WM_NAME stayed
# "Collection", the window's first title, and WM_NAME held the name's
# UTF-8 bytes typed as Latin-1.
set -u
. "$(dirname "$0")/records_app.sh"
records_journey "xprop" "$@"
fail() {
  echo "$*" >&2
  exit 1
}
# start_records takes its collection from $here/fixtures.
mkdir -p "$work/fixtures"
sed 's|<NAME>Records</NAME>|<NAME>Timbres de Zo\xe9 \x96 Gr\xfc\xdfe</NAME>|' "$here/fixtures/Records.xml" \
  >"$work/fixtures/Records.xml"
here=$work
start_records "$work/user"
if ! until_true 60 xvfb_window "^Timbres"; then
  xvfb_opened "$user/err"
  cat "$user/err" >&2
  fail "the collection window did not show"
fi
window=$(xvfb_window "^Timbres")
title="Timbres de Zoé – Grüße (1 record)"
want=$(printf 'WM_NAME(COMPOUND_TEXT) = "%s"\n_NET_WM_NAME(UTF8_STRING) = "%s"' "$title" "$title")
got=$(LC_ALL=C.UTF-8 xprop -id "$window" WM_NAME _NET_WM_NAME)
[ "$got" = "$want" ] || fail "the collection window's title reads
$got
where it should read
$want"
