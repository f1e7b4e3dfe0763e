#!/bin/bash
# A collection on a portable drive: the application started with
# -TDQ=<mount point>, the collection named by the drive's letter in the
# preferences. File / Backup proposes the collection's folder below the
# mount point and backs up there, and into the last backup's folder when
# that is named by the letter; the restore's chooser opens in that folder,
# and a backup whose descriptor names the collection by the letter (as the
# Windows system wrote them) is restored below the mount point and stays
# current under its letter; a collection named by the letter alone
# ("Q:Coins.xml") proposes its template as CoinsTemplate.xml beside it.
. "$(dirname "$0")/journey_lib.sh"
drive=$work/drive
mkdir -p "$drive/collection"
mv "$user/collection/Coins.xml" "$drive/collection/"
printf 'CM_COLLECTION : "Coins|Q:/collection/Coins.xml"\n' >"$user/prefs.dvl"
arguments=("-TDQ=$drive")
play backup.steps
folder=$(ls -d "$drive"/collection/Coins_[0-9][0-9][A-Z][A-Z][A-Z][0-9][0-9][0-9][0-9]_[0-9][0-9]_[0-9][0-9] 2>/dev/null)
if [ -z "$folder" ]; then
  fail "no backup folder was made beside the collection below the mount point"
else
  cmp -s "$folder/Coins.xml" "$drive/collection/Coins.xml" || fail "the backup does not hold the collection file"
fi

# The folder of the last backup, named by the letter as the user typed it.
mkdir -p "$drive/backups"
printf 'CM_COLLECTION : "Coins|Q:/collection/Coins.xml"\nZOLM_COLLECTION_BACKUP_HOME : "Q:/backups"\n' \
  >"$user/prefs.dvl"
play backup.steps
ls -d "$drive"/backups/Coins_[0-9][0-9][A-Z][A-Z][A-Z][0-9][0-9][0-9][0-9]_[0-9][0-9]_[0-9][0-9] >/dev/null 2>&1 ||
  fail "no backup folder was made in the last backup's folder below the mount point"

# The restore's file chooser opens in that folder: the backup is chosen by
# its name there.
backup=$drive/backups/Coins_05MAR2010_14_07
mkdir -p "$backup"
cp "$drive/collection/Coins.xml" "$backup/"
printf 'Collection name: Coins\r\nFilename: Coins.xml\r\nOriginal filename: Q:\\collection\\Coins.xml\r\n' \
  >"$backup/BackupDescriptor.txt"
sed -i 's/Half crown/Florin/' "$drive/collection/Coins.xml"
play restore_by_name.steps
grep -q '>Half crown<' "$drive/collection/Coins.xml" || fail "the collection was not restored below the mount point"
grep -q "^Restored Coins.xml to Q:/collection/Coins.xml$" "$drive/collection/CollectionRestoreLog.txt" ||
  fail "the restore log is not beside the collection below the mount point"
grep -q 'CM_COLLECTION : "Coins|Q:/collection/Coins.xml"' "$user/prefs.dvl" ||
  fail "the restored collection is not the current one under its drive letter"

printf 'CM_COLLECTION : "Coins|Q:Coins.xml"\n' >"$user/prefs.dvl"
arguments=("-TDQ=$drive/collection")
HOME=$work/home play template.steps
[ -s "$drive/collection/CoinsTemplate.xml" ] || fail "the template was not proposed as CoinsTemplate.xml beside the collection"
finish
