#!/usr/bin/env python3
"""Writes dBase tables as other programs write them, from the format's
published layout, for the reading tests: python3 dbfwriter.py FOLDER."""
import os
import struct
import sys


def table(path, fields, records, version=0x03, date=(124, 5, 17), endian="<",
          count=None, flag15=0, deleted=()):
    """fields: (name, type, length, decimals); records: lists of field texts."""
    reclen = 1 + sum(f[2] for f in fields)
    header = 32 * len(fields) + 33
    n = len(records) if count is None else count
    out = bytearray(struct.pack(endian + "BBBBihh", version, *date, n, header, reclen))
    out += bytes(20)
    out[15] = flag15
    for name, kind, length, dec in fields:
        out += name.encode().ljust(11, b"\0") + kind.encode() + bytes(4)
        out += bytes([length, dec]) + bytes(14)
    out += b"\r"
    for i, rec in enumerate(records):
        out += b"*" if i in deleted else b" "
        for (name, kind, length, dec), text in zip(fields, rec):
            out += text.encode("latin-1").ljust(length)[:length]
    out += b"\x1a"
    with open(path, "wb") as f:
        f.write(out)


def memo(path, texts, base):
    """A memo file with one entry per text (FF FF 08 00, length + 8)."""
    out = bytearray(struct.pack("<ii", 0, 0)) + base.upper().encode()[:8].ljust(8, b"\0")
    out += struct.pack("<ih", 0, 512)
    out = out.ljust(512, b"\0")
    blocks = []
    for text in texts:
        out = out.ljust((len(out) + 511) // 512 * 512, b"\0")
        blocks.append(len(out) // 512)
        data = text.encode("latin-1")
        out += struct.pack("<ii", 0x0008FFFF, len(data) + 8) + data
    struct.pack_into("<i", out, 0, len(out) // 512 + 1)
    with open(path, "wb") as f:
        f.write(out)
    return blocks


def main(folder):
    os.makedirs(folder, exist_ok=True)
    p = lambda name: os.path.join(folder, name)
    blocks = memo(p("other.DBT"), ["first memo", "x" * 700, "third"], "other")
    fields = [("NAME", "C", 12, 0), ("QTY", "N", 5, 0), ("COST", "N", 7, 2),
              ("WHEN", "D", 8, 0), ("OK", "L", 1, 0), ("NOTE", "M", 10, 0),
              ("PIC", "P", 10, 0), ("OLE", "G", 10, 0)]
    table(p("other.dbf"), fields, [
        ["Lamp", "   42", "  19.95", "19990131", "T", "%010d" % blocks[0], "", ""],
        ["gone", "1", "1", "20000101", "F", "", "", ""],
        ["Chair", "   -7", "   3.50", "2024022", "t", "%010d" % blocks[1], "", ""],
        ["", "", "abc", "        ", "?", "%010d" % blocks[2], "", ""],
    ], version=0x8B, deleted=(1,))
    small = [("A", "C", 3, 0), ("B", "N", 4, 0)]
    rows = [["abc", "   1"], ["de", "  22"], ["f", " 333"]]
    table(p("big.dbf"), small, rows, endian=">")
    table(p("v30.dbf"), small, rows, version=0x30)
    table(p("secret.dbf"), small, rows, flag15=1)
    table(p("twodigit.dbf"), small, rows, date=(99, 12, 5))
    table(p("empty.dbf"), small, [])
    for n in (65536, 131072, 327936):
        table(p("n%d.dbf" % n), [("X", "C", 1, 0)], [["x"]] * n)


if __name__ == "__main__":
    main(sys.argv[1])
