#!/bin/bash
# Restore from the control window where the restore log's name is taken
# by a symbolic link, then by a FIFO: the log is never written through the
# link (its target keeps its bytes) and the FIFO does not hold the restore;
# the user is told that the log cannot be written, and the collection is
# restored all the same.
. "$(dirname "$0")/journey_lib.sh"
backup=$work/backups/Coins_05MAR2010_14_07
mkdir -p "$backup"
cp "$user/collection/Coins.xml" "$backup/"
printf 'Collection name: Coins\r\nFilename: Coins.xml\r\nOriginal filename: %s\r\n' \
  "$user/collection/Coins.xml" >"$backup/BackupDescriptor.txt"
log=$user/collection/CollectionRestoreLog.txt
printf 'my notes' >"$work/notes.txt"
ln -s "$work/notes.txt" "$log"
sed -i 's/Half crown/Florin/' "$user/collection/Coins.xml"
play restore_log_not_plain.steps
[ "$(cat "$work/notes.txt")" = "my notes" ] || fail "the log was written through the link"
[ -L "$log" ] || fail "the link was replaced"
grep -q '>Half crown<' "$user/collection/Coins.xml" || fail "the collection was not restored beside the link"
rm "$log"
mkfifo "$log"
sed -i 's/Half crown/Florin/' "$user/collection/Coins.xml"
play restore_log_not_plain.steps
[ -p "$log" ] || fail "the FIFO was replaced"
grep -q '>Half crown<' "$user/collection/Coins.xml" || fail "the collection was not restored beside the FIFO"
finish
