#!/usr/bin/env python3
"""dbf_memos.py write|change|show TABLE: python-dbf's side of a dBase III
table with memos that latticore appends to.

write   makes the table (name C(10); note M) with three records: a short
        memo, one of 700 bytes (two blocks) and an empty one
change  gives the first record a new memo and appends a record "Shelf",
        as python-dbf places new memos: from the memo file's next free block
show    prints each record's name and memo, one "name|memo" line each"""
import sys

import dbf


def main(action, path):
    if action == "write":
        table = dbf.Table(path, "name C(10); note M", dbf_type="db3")
        table.open(dbf.READ_WRITE)
        for row in (("Lamp", "first memo"), ("Chair", "x" * 700), ("Desk", "")):
            table.append(row)
        table.close()
        return
    table = dbf.Table(path)
    table.open(dbf.READ_WRITE if action == "change" else dbf.READ_ONLY)
    if action == "change":
        with table[0] as record:
            record.note = "changed by python-dbf"
        table.append(("Shelf", "appended by python-dbf"))
    else:
        for record in table:
            print("%s|%s" % (record.name.strip(), record.note))
    table.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
