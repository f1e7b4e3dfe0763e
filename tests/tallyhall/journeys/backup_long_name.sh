#!/bin/bash
# File / Backup of a collection whose name is 100 euro signs (300 bytes
# once the file system's UTF-8): the backup folder's name is shortened to
# fit 255 bytes and keeps its date and time.
. "$(dirname "$0")/journey_lib.sh"
euros=$(printf '\x80%.0s' $(seq 100))
sed -i "s|<NAME>Coins</NAME>|<NAME>$euros</NAME>|" "$user/collection/Coins.xml"
play backup.steps
folder=$(ls -d "$user"/collection/*_[0-9][0-9][A-Z][A-Z][A-Z][0-9][0-9][0-9][0-9]_[0-9][0-9]_[0-9][0-9] 2>/dev/null)
[ -n "$folder" ] || fail "no backup folder was made"
name=$(basename "$folder")
[ "$(printf %s "$name" | wc -c)" -le 255 ] || fail "the folder's name is longer than 255 bytes"
case $name in €€€€€€€€€€*) ;; *) fail "the folder's name does not begin with the collection's: $name" ;; esac
expect_file "$folder/BackupDescriptor.txt" "the backup descriptor"
cmp -s "$folder/Coins.xml" "$user/collection/Coins.xml" || fail "the backup does not hold the collection file"
finish
