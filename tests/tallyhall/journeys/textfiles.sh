#!/bin/bash
# Tab-delimited text to and from other programs: the list exported with
# line breaks, a tab and quotes in its values keeps one record a line and
# reads back whole; files that Python writes (its csv module's excel-tab
# dialect, UTF-8 with and without a byte-order mark, UTF-16) become
# collections and records with every value as written; a NUL and UTF-16
# without a mark are refused with a word.
. "$(dirname "$0")/journey_lib.sh"
mkdir -p "$work/made"
coll=$user/collection/Coins.xml
# Names with CR LF, a tab, a lone CR and double quotes (one never closed).
sed -i -e 's|>Penny<|>Pen\&#13;\&#10;ny<|' -e 's|>Half crown<|>Half\&#9;crown<|' \
  -e 's|>Sixpence<|>"Six<|' -e 's|>5 Francs<|>Cinq "francs"<|' -e 's|>1 Mark<|>Mark"<|' \
  -e 's|>1 Peseta<|>Pe\&#13;seta<|' "$coll"
python3 - "$work" <<'PY' || fail "Python could not write the fixtures"
import csv, sys
work = sys.argv[1]
names = ["ID #", "Name", "Note"]
with open(f"{work}/python.txt", "w", encoding="utf-8", newline="") as f:
    w = csv.writer(f, dialect="excel-tab")
    w.writerows([names, ["1", "Tab\there", "plain"], ["2", 'He said "hi"', "Two\nlines"],
                 ["3", "Café Zürich", "x" * 5000], ["4", "Four", "n", "surplus"],
                 ["5", "Cross\r\nline", "end"]])
with open(f"{work}/bom.txt", "w", encoding="utf-8-sig", newline="") as f:
    csv.writer(f, dialect="excel-tab").writerows([names, ["6", "Größe €", "Arrow →"]])
with open(f"{work}/utf16.txt", "w", encoding="utf-16", newline="") as f:
    csv.writer(f, dialect="excel-tab").writerows([names, ["7", "Ünïcode", "utf16"]])
with open(f"{work}/nomark.txt", "w", encoding="utf-16-le", newline="") as f:
    csv.writer(f, dialect="excel-tab").writerows([names, ["8", "No mark", ""]])
with open(f"{work}/nul.txt", "wb") as f:
    f.write(b"ID #\tName\tNote\r\n9\tNu\0l\tx\r\n")
PY
play textfiles.steps
python3 - "$work" "$coll" <<'PY' || fail "a file does not hold what it should (above)"
import sys
import xml.etree.ElementTree as ET
work, coll = sys.argv[1], sys.argv[2]
bad = []

def check(what, got, want):
    if got != want:
        bad.append(f"{what}: {got!r}, not {want!r}")

# The export: the heading and 12 records, one a line, 7 values each.
lines = open(f"{work}/coins.txt", "rb").read().split(b"\n")
check("export lines", len(lines), 14)
check("export fields per line", {l.count(b"\t") for l in lines[:-1]}, {6})
names = {l.split(b"\t")[0]: l.split(b"\t")[1] for l in lines[1:-1]}
for number, name in [(b"1", b"Pen\\nny"), (b"2", b"Half crown"), (b"3", b'"""Six"'), (b"4", b'Cinq "francs"'),
                     (b"5", b'Mark"'), (b"8", b"Pe\\nseta")]:
    check(f"exported name {number}", names.get(number), name)

def value(text):
    # The collection file's own form: a long value wrapped over lines joined
    # by blanks, a line break as backslash-n.
    text = text or ""
    if "\n" in text:
        text = " ".join(l.strip() for l in text.split("\n") if l.strip())
    return text.replace("\\n", "\n").encode("latin-1").decode("cp1252")

def records(path, field):
    # Collection files are Windows-1252 under an ISO-8859-1 declaration.
    root = ET.parse(path).getroot()
    data = root.find("DATA")
    out = {}
    for r in data.findall("RECORD"):
        values = {f.get("fname"): value(f.text) for f in r.findall("FIELD")}
        out[values.get(field, "")] = values
    return data.get("n_records"), out

n, own = records(f"{work}/made/Own.xml", "Number")
check("records read back from the export", n, "12")
for number, name in [("1", "Pen\nny"), ("2", "Half crown"), ("3", '"Six'), ("4", 'Cinq "francs"'),
                     ("5", "Mark\""), ("8", "Pe\nseta")]:
    check(f"name {number} read back", own.get(number, {}).get("Name"), name)

n, bom = records(f"{work}/made/Bom.xml", "ID #")
check("records of the UTF-8 file with a mark", n, "1")
check("its first name and values", bom.get("6"), {"ID #": "6", "Name": "Größe €", "Note": "Arrow ?"})

n, py = records(f"{work}/made/Python.xml", "ID #")
check("records of Python's file and the UTF-16 import", n, "6")
check("record 1", py.get("1"), {"ID #": "1", "Name": "Tab\there", "Note": "plain"})
check("record 2", py.get("2"), {"ID #": "2", "Name": 'He said "hi"', "Note": "Two\nlines"})
check("record 3", py.get("3"), {"ID #": "3", "Name": "Café Zürich", "Note": "x" * 5000})
check("record 4", py.get("4"), {"ID #": "4", "Name": "Four", "Note": "n"})
check("record 5", py.get("5"), {"ID #": "5", "Name": "Cross\nline", "Note": "end"})
check("record 7", py.get("7"), {"ID #": "7", "Name": "Ünïcode", "Note": "utf16"})
for b in bad:
    print(b[:300], file=sys.stderr)
sys.exit(1 if bad else 0)
PY
finish
