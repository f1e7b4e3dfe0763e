#!/bin/bash
# Export to File and Export to Excel from the collection window's File
# menu: the text file holds the list's columns and rows; the workbook,
# named to the user, is read back with Python's zipfile. Then a new
# collection is created from the text and the workbook imported into it,
# and it is saved at File / Exit.
. "$(dirname "$0")/journey_lib.sh"
mkdir -p "$work/imported"
play exports.steps
text=$user/collection/Coins.txt
expect_file "$text" "the exported text, in the folder the file dialog opened in"
[ "$(head -n 1 "$text")" = "$(printf 'Number\tName\tCountry\tValue\tDiameter\tCount\tMinted')" ] ||
  fail "the text's heading is not the list's columns: $(head -n 1 "$text")"
[ "$(sed -n 3p "$text")" = "$(printf '2\tHalf crown\tUnited Kingdom\t3.50\t3.23\t1\t1951-06-01')" ] ||
  fail "the text's second record is wrong: $(sed -n 3p "$text")"
[ "$(wc -l <"$text")" -eq 13 ] || fail "the text does not hold the heading and 12 records"
book=$work/Book1.xlsx
expect_file "$book" "the workbook"
cells=$(python3 "$here/../exchange/read_xlsx.py" "$book")
for cell in 'A1	Number' 'G1	Minted' 'B3	Half crown' 'C13	Netherlands'; do
  printf '%s\n' "$cells" | grep -qx "$cell" || fail "the workbook lacks the cell $cell"
done
printf '%s\n' "$cells" | grep -q '^H' && fail "the workbook has a column past the list's last"
# Numbers and dates are number and date cells, shown as the list shows
# them, as openpyxl (Debian's python3) reads them; text stays text.
types=$(/usr/bin/python3 "$here/../exchange/cell_types.py" "$book")
for cell in 'A3	n	2	General' 'B3	s	Half crown	General' 'D3	n	3.5	0.00' 'E3	n	3.23	0.00' \
  'F3	n	1	General' 'G3	d	1951-06-01	yyyy-mm-dd' 'G13	d	1971-01-01	yyyy-mm-dd'; do
  printf '%s\n' "$types" | grep -qx "$cell" || fail "the workbook's cell is not ${cell//	/ }"
done
python3 "$here/red_in.py" "$user/18-import-warnings.png" 52 183 731 522 ||
  fail "the import report's heading line is not red"
imported=$work/imported/Imported.xml
expect_file "$imported" "the new collection"
grep -q '<DATA n_records="24">' "$imported" || fail "the new collection does not hold the 12 records of each import"
[ "$(grep -c '>Half crown<' "$imported")" -eq 2 ] || fail "a record is not in the new collection twice"
finish
