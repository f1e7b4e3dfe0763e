#!/usr/bin/env python3
"""Prints each cell of a workbook's active sheet as openpyxl reads it, one
"ref<TAB>type<TAB>value<TAB>shown as" line each in row order: the type is
openpyxl's data type (n number, s text, b boolean, d date), a date's
value is ISO, "shown as" is the cell's number format."""
import sys

import openpyxl


def main(path):
    sheet = openpyxl.load_workbook(path).active
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value
            if cell.data_type == "d":
                value = value.date().isoformat()
            print("%s\t%s\t%s\t%s" % (cell.coordinate, cell.data_type, value, cell.number_format))


if __name__ == "__main__":
    main(sys.argv[1])
