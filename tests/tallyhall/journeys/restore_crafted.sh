#!/bin/bash
# A crafted backup restored from the control window: its images go back
# only where its own collection's references lead, as image or media files
# and never through a symbolic link. The question comes before anything is
# replaced (it names the folders written and the files replaced), and No
# leaves everything as it was.
. "$(dirname "$0")/journey_lib.sh"
backup=$work/backups/Coins_05MAR2010_14_07
images=$user/collection/images
mkdir -p "$backup/Images" "$images" "$work/outside"
ln -s "$work/outside" "$images/link"
printf 'my shell' >"$user/.bashrc"
printf 'old front' >"$images/penny.png"
sed "s|<FIELD fname=\"Minted\">1967-01-01</FIELD>|&<FIELD fname=\"Pictures\">$user/.bashrc; link/evil.jpg; penny.png</FIELD>|" \
  "$user/collection/Coins.xml" >"$backup/Coins.xml"
printf 'evil' >"$backup/Images/1_9_1_.bashrc"
printf 'evil' >"$backup/Images/1_9_2_evil.jpg"
printf 'front' >"$backup/Images/1_9_3_penny.png"
printf 'Collection name: Coins\r\nFilename: Coins.xml\r\nImage dir: %s\r\nOriginal filename: %s\r\n' \
  "$images" "$user/collection/Coins.xml" >"$backup/BackupDescriptor.txt"
printf 'Image: 1_9_1 %s\r\nImage: 1_9_2 %s\r\nImage: 1_9_3 %s\r\n' "$user/.bashrc" "$images/link/evil.jpg" \
  "$images/penny.png" >>"$backup/BackupDescriptor.txt"
cp "$user/collection/Coins.xml" "$work/before.xml"
play restore_refused.steps
cmp -s "$work/before.xml" "$user/collection/Coins.xml" || fail "No at the question still replaced the collection"
[ "$(cat "$images/penny.png")" = "old front" ] || fail "No at the question still replaced an image"
play restore_crafted.steps
cmp -s "$backup/Coins.xml" "$user/collection/Coins.xml" || fail "the collection was not restored"
[ "$(cat "$images/penny.png")" = front ] || fail "the collection's own image was not restored"
[ "$(cat "$user/.bashrc")" = "my shell" ] || fail "a file that is no image of the collection was replaced"
[ -e "$work/outside/evil.jpg" ] && fail "an image was written through a symbolic link"
log=$user/collection/CollectionRestoreLog.txt
grep -q "^Skipped restore of 1_9_1_.bashrc: $user/.bashrc is neither an image nor an audio/video file.$" "$log" ||
  fail "the log does not say why .bashrc was skipped"
grep -q "^Skipped restore of 1_9_2_evil.jpg: destination ($images/link/evil.jpg) leads through a symbolic link.$" \
  "$log" || fail "the log does not say why the linked image was skipped"
finish
