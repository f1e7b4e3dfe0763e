#!/usr/bin/env python3
"""make_dated_xlsx.py PATH 1900|1904 [coins]: writes with openpyxl a
workbook in the given date system, as an older Mac workbook or LibreOffice
with that setting keeps it: names, dates (1960-01-01, 1975-06-15,
2000-02-29), weights with more than six decimals or below a millionth, and
counts shown with a format whose quoted text has day letters but no date.
With "coins" the columns are named as the sample collection's fields
(Name, Minted, Diameter, Number) and the counts, 100 more, number new
records."""
import datetime
import sys

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

ROWS = [
    ("Lamp", datetime.date(1960, 1, 1), 1e-07, 42),
    ("Chair", datetime.date(1975, 6, 15), 0.1234567, 7),
    ("Desk", datetime.date(2000, 2, 29), 2.5e-06, 1462),
]


def main(path, system, headings=""):
    book = openpyxl.Workbook()
    if system == "1904":
        book.epoch = CALENDAR_MAC_1904
    sheet = book.active
    if headings == "coins":
        sheet.append(["Name", "Minted", "Diameter", "Number"])
    else:
        sheet.append(["Name", "Purchase date", "Weight", "Count"])
    for row in ROWS:
        sheet.append(row[:3] + (row[3] + 100,) if headings == "coins" else row)
    for cell in sheet["D"][1:]:
        cell.number_format = '0.0" days"'
    book.save(path)


if __name__ == "__main__":
    main(*sys.argv[1:4])
