#!/bin/bash
# Restore from the control window: a record changed after the backup is
# back as it was, the log lies beside the collection, and the restored
# collection is the current one.
. "$(dirname "$0")/journey_lib.sh"
backup=$work/backups/Coins_05MAR2010_14_07
mkdir -p "$backup"
cp "$user/collection/Coins.xml" "$backup/"
printf 'Collection name: Coins\r\nFilename: Coins.xml\r\nOriginal filename: %s\r\n' \
  "$user/collection/Coins.xml" >"$backup/BackupDescriptor.txt"
sed -i 's/Half crown/Florin/' "$user/collection/Coins.xml"
play restore.steps
grep -q '>Half crown<' "$user/collection/Coins.xml" || fail "the record changed after the backup was not restored"
grep -q '>Florin<' "$user/collection/Coins.xml" && fail "the changed record is still there"
log=$user/collection/CollectionRestoreLog.txt
expect_file "$log" "the restore log"
grep -q "^Restored Coins.xml to $user/collection/Coins.xml$" "$log" || fail "the log does not record the copy"
grep -q "^Restore completed.$" "$log" || fail "the log does not record the end"
grep -q "CM_COLLECTION : \"Coins|$user/collection/Coins.xml\"" "$user/prefs.dvl" ||
  fail "the restored collection is not the current one"
finish
