#!/bin/bash
# Copy from a backup into a new folder: the collection and its images go
# there, the copy refers to the copied images by their new names (the
# blank after ";" is not doubled), and the copy is listed and current. A
# symbolic link in the backup's Images folder is not read: the file it
# names is not copied.
. "$(dirname "$0")/journey_lib.sh"
backup=$work/backups/Coins_05MAR2010_14_07
mkdir -p "$backup/Images" "$work/elsewhere"
sed 's|<FIELD fname="Minted">1967-01-01</FIELD>|&<FIELD fname="Pictures">coins/penny.png; penny-back.png; secret.png</FIELD>|' \
  "$user/collection/Coins.xml" >"$backup/Coins.xml"
printf 'front' >"$backup/Images/1_9_1_penny.png"
printf 'back' >"$backup/Images/1_9_2_penny-back.png"
printf 'secret' >"$work/secret.png"
ln -s "$work/secret.png" "$backup/Images/1_9_3_secret.png"
images=$user/collection/images
printf 'Collection name: Coins\r\nFilename: Coins.xml\r\nImage dir: %s\r\nOriginal filename: %s\r\n' \
  "$images" "$user/collection/Coins.xml" >"$backup/BackupDescriptor.txt"
printf 'Image: 1_9_1 %s\r\nImage: 1_9_2 %s\r\nImage: 1_9_3 %s\r\n' "$images/coins/penny.png" \
  "$images/penny-back.png" "$images/secret.png" \
  >>"$backup/BackupDescriptor.txt"
play copy.steps
copy=$work/elsewhere/Coins.xml
expect_file "$copy" "the copied collection"
[ "$(cat "$work/elsewhere/Coins_Images/coins/penny.png" 2>/dev/null)" = front ] ||
  fail "the first image was not copied below the new images folder"
[ "$(cat "$work/elsewhere/Coins_Images/penny-back.png" 2>/dev/null)" = back ] ||
  fail "the second image was not copied"
[ -e "$work/elsewhere/Coins_Images/secret.png" ] && fail "a link in the backup folder was read"
grep -q '<IMAGE_DIRECTORY>Coins_Images</IMAGE_DIRECTORY>' "$copy" || fail "the copy's image directory is not its new folder"
grep -q '<FIELD fname="Pictures">coins\\penny.png; penny-back.png; secret.png</FIELD>' "$copy" ||
  fail "the copy's image references were not rewritten: $(grep -o '<FIELD fname="Pictures">[^<]*' "$copy")"
expect_file "$work/elsewhere/CollectionCopyLog.txt" "the copy log"
grep -q "CM_COLLECTION : \"Coins|$copy\"" "$user/prefs.dvl" || fail "the copy is not the current collection"
grep -q "CM_COLLECTION_[0-9]* : \"Coins|$copy\"" "$user/prefs.dvl" || fail "the copy is not listed"
finish
