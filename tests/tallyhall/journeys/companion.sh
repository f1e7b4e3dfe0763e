#!/bin/bash
# The companion export of the sample with images: the file holds the
# collection and each image once, as a JPEG thumbnail; read back from
# outside.
. "$(dirname "$0")/journey_lib.sh"
mkdir -p "$user/collection/images"
python3 "$here/make_png.py" "$user/collection/images/penny.png" 200 100
python3 "$here/make_png.py" "$user/collection/images/crown.png" 120 90
sed -i 's|<FIELD fname="Minted">1967-01-01</FIELD>|&<FIELD fname="Pictures">penny.png; crown.png</FIELD>|;
        s|<FIELD fname="Minted">1951-06-01</FIELD>|&<FIELD fname="Pictures">crown.png</FIELD>|' \
  "$user/collection/Coins.xml"
play companion.steps
export=$user/collection/Coins_Android.xml
expect_file "$export" "the companion export"
images=$(python3 "$here/read_companion.py" "$export") || fail "the companion export does not read back"
[ "$(printf '%s\n' "$images" | cut -f1,3 | tr '\t' ' ' | sort | tr '\n' ,)" = "crown.png jpeg,penny.png jpeg," ] ||
  fail "the export's images are not the two thumbnails: $images"
grep -q '<VIEWER_SIZE' "$export" || fail "the export holds no viewer size"
finish
