#!/bin/bash
# Workbooks as users bring them: an Excel 97-2003 workbook (written by
# xlwt) is refused with what to do; a collection created from an .xlsx
# workbook (written by openpyxl in the 1904 date system) keeps its times
# and durations and every digit of its numbers, and exported to Excel
# again gives number cells for all its numbers, as Python's zipfile reads
# the workbook.
. "$(dirname "$0")/journey_lib.sh"
mkdir -p "$work/made"
/usr/bin/python3 - "$work" <<'PY' || fail "the workbooks were not made"
import re
import sys
import zipfile

import openpyxl
import xlwt
from openpyxl.utils.datetime import CALENDAR_MAC_1904

work = sys.argv[1]
old = xlwt.Workbook()
sheet = old.add_sheet("Coins")
for c, value in enumerate(["Name", "Value"]):
    sheet.write(0, c, value)
sheet.write(1, 0, "Penny")
sheet.write(1, 1, 0.4)
old.save(work + "/Old.xls")

book = openpyxl.Workbook()
book.epoch = CALENDAR_MAC_1904
sheet = book.active
sheet.append(["Name", "Third", "Moment", "Big", "Sum", "Opens", "Lasts"])
sheet.append(["Lamp", 0.3333333333333333, 27560.27083333333, 1e21, 0.30000000000000004, 0.5, 1.5])
sheet.append(["Chair", 0.6666666666666666, 27560.270833333332, 1.2345678901234567e19, 0.7999999999999999, 0.75, 2.25])
sheet.append(["Desk", 0.1, 2.5, 12, 3, 0.0015625, 0.125])
for row in sheet.iter_rows(min_row=2):
    row[5].number_format = "h:mm:ss"
    row[6].number_format = "[h]:mm"
book.save(work + "/Numbers.xlsx")
# This openpyxl writes 16 digits: every number is put in again with the
# digits that give it back (0.30000000000000004), as Python writes it.
with zipfile.ZipFile(work + "/Numbers.xlsx") as z:
    parts = {name: z.read(name) for name in z.namelist()}
cells = "xl/worksheets/sheet1.xml"
for row in sheet.iter_rows(min_row=2):
    for cell in row[1:]:
        parts[cells] = re.sub(rb'(<c r="%s"[^>]*><v>)[^<]*' % cell.coordinate.encode(),
                              lambda m: m.group(1) + repr(float(cell.value)).encode(), parts[cells])
with zipfile.ZipFile(work + "/Numbers.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
PY
play workbooks.steps
made=$work/made/Numbers.xml
book=$work/Book1.xlsx
expect_file "$made" "the new collection"
expect_file "$book" "the exported workbook"
[ "$failed" -eq 0 ] || finish
# The times and durations are the fractions of a day written, not 1462
# days more; the numbers keep every digit.
for value in 0.5 1.5 0.75 2.25 0.0015625 0.125 0.3333333333333333 27560.270833333332 0.30000000000000004; do
  grep -q ">$value<" "$made" || fail "the new collection lacks the value $value"
done
grep -q '>146[2-4]\.' "$made" && fail "a time or duration was moved by the 1904 days"
# The workbook's cells as Python's zipfile and XML modules read them: each
# "ref<TAB>number<TAB>value" or "ref<TAB>text<TAB>value".
/usr/bin/python3 - "$book" >"$work/cells" <<'PY' || fail "the exported workbook cannot be read"
import sys
import zipfile
import xml.etree.ElementTree as ET

M = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
shared = []
if "xl/sharedStrings.xml" in z.namelist():
    shared = ["".join(t.text or "" for t in si.iter(M + "t"))
              for si in ET.fromstring(z.read("xl/sharedStrings.xml")).iter(M + "si")]
for c in ET.fromstring(z.read("xl/worksheets/sheet1.xml")).iter(M + "c"):
    v = c.find(M + "v")
    if c.get("t") == "s":
        print("%s\ttext\t%s" % (c.get("r"), shared[int(v.text)]))
    elif v is not None:
        print("%s\t%s\t%r" % (c.get("r"), "number" if c.get("t", "n") == "n" else c.get("t"), float(v.text)))
PY
# Below the headings every cell but the names (column B) is a number
# cell, 7 a row, with the number of the collection.
others=$(grep -v '^[A-Z]*1	' "$work/cells" | grep -v '^B[0-9]*	text	' | grep -vc '	number	')
numbers=$(grep -v '^[A-Z]*1	' "$work/cells" | grep -c '	number	')
[ "$others" -eq 0 ] && [ "$numbers" -eq 21 ] ||
  fail "the workbook's numbers are not all number cells ($numbers number cells, $others others)"
for value in 0.3333333333333333 27560.27083333333 1e+21 0.30000000000000004 27560.270833333332 \
  1.2345678901234567e+19 0.7999999999999999 0.5 1.5 0.0015625; do
  grep -qP "\tnumber\t\Q$value\E$" "$work/cells" || fail "the workbook lacks the number cell $value"
done
[ "$failed" -eq 0 ] || cat "$work/cells" >&2
finish
