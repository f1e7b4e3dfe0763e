#!/bin/bash
# File / Backup makes a dated backup folder beside the collection; a
# record changed afterwards comes back when the collection is restored
# from that backup through the control window.
. "$(dirname "$0")/journey_lib.sh"
play backup.steps
folder=$(ls -d "$user"/collection/Coins_[0-9][0-9][A-Z][A-Z][A-Z][0-9][0-9][0-9][0-9]_[0-9][0-9]_[0-9][0-9] 2>/dev/null)
[ -n "$folder" ] || fail "no backup folder was made"
expect_file "$folder/BackupDescriptor.txt" "the backup descriptor"
cmp -s "$folder/Coins.xml" "$user/collection/Coins.xml" || fail "the backup does not hold the collection file"
sed -i 's/Half crown/Florin/' "$user/collection/Coins.xml"
sed "s|@WORK@/backups/Coins_05MAR2010_14_07|$folder|" "$here/restore.steps" >"$work/restore.steps"
play restore.steps "$work"
grep -q '>Half crown<' "$user/collection/Coins.xml" || fail "the record changed after the backup was not restored"
finish
