#!/usr/bin/env python3
"""make_dated_xlsx.py PATH 1900|1904 [coins]: writes with openpyxl a
workbook in the given date system, as an older Mac workbook or LibreOffice
with that setting keeps it: names, dates (1960-01-01, 1975-06-15,
2000-02-29), weights with more than six decimals or below a millionth, and
counts shown with a format whose quoted text has day letters but no date,
times of day and durations (built-in and own formats, "mm" as minutes),
and moments (a date with its time). With "coins" the columns are named as
the sample collection's fields (Name, Minted, Diameter, Number), the
counts, 100 more, number new records, and there are no further columns."""
import datetime
import sys

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

ROWS = [
    ("Lamp", datetime.date(1960, 1, 1), 1e-07, 42),
    ("Chair", datetime.date(1975, 6, 15), 0.1234567, 7),
    ("Desk", datetime.date(2000, 2, 29), 2.5e-06, 1462),
]
# Each row's time of day, duration and moment as (value, number format):
# openpyxl writes "h:mm:ss", "mm:ss", "[h]:mm:ss" and "m/d/yy h:mm" as the
# built-in formats 21, 45, 46 and 22, the others as codes of their own.
TIMES = [(0.5, "h:mm:ss"), (0.75, "hh:mm AM/PM"), (0.0015625, "mm:ss")]
DURATIONS = [(1.5, "[h]:mm"), (2.25, "[h]:mm:ss"), (0.125, "[mm]:ss")]
MOMENTS = [(datetime.datetime(2000, 1, 1, 12, 0), "yyyy-mm-dd hh:mm"),
           (datetime.datetime(1975, 6, 15, 6, 0), "m/d/yy h:mm"),
           (datetime.datetime(1960, 1, 1, 18, 0), "d mmm yyyy h:mm")]


def main(path, system, headings=""):
    book = openpyxl.Workbook()
    if system == "1904":
        book.epoch = CALENDAR_MAC_1904
    sheet = book.active
    if headings == "coins":
        sheet.append(["Name", "Minted", "Diameter", "Number"])
        for row in ROWS:
            sheet.append(row[:3] + (row[3] + 100,))
    else:
        sheet.append(["Name", "Purchase date", "Weight", "Count", "Opens", "Lasts", "Delivered"])
        for row, time, duration, moment in zip(ROWS, TIMES, DURATIONS, MOMENTS):
            sheet.append(row + (time[0], duration[0], moment[0]))
            for cell, (_, shown) in zip(sheet[sheet.max_row][4:], (time, duration, moment)):
                cell.number_format = shown
    for cell in sheet["D"][1:]:
        cell.number_format = '0.0" days"'
    book.save(path)


if __name__ == "__main__":
    main(*sys.argv[1:4])
