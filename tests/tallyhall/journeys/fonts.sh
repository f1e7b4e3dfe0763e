#!/bin/bash
# The font preferences that start-up sets for its session: a run that
# ends without its exit after the preferences were saved leaves them in
# the file; the next start puts the user's back, and its exit keeps them.
. "$(dirname "$0")/journey_lib.sh"
backup=$work/backups/Coins_05MAR2010_14_07
mkdir -p "$backup"
cp "$user/collection/Coins.xml" "$backup/"
printf 'Collection name: Coins\r\nFilename: Coins.xml\r\nOriginal filename: %s\r\n' \
  "$user/collection/Coins.xml" >"$backup/BackupDescriptor.txt"
play_cut cut-restore.steps
grep -q '^ControlFontSize' "$user/prefs.dvl" || fail "the cut run did not leave its font size in the preferences"
play exit.steps
grep -q '^ControlFontSize\|^AdjustFontMode' "$user/prefs.dvl" &&
  fail "the session's font preferences stayed after the next run: $(grep 'Font' "$user/prefs.dvl")"
finish
