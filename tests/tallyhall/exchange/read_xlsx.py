#!/usr/bin/env python3
"""Prints the cells of a workbook's active sheet, one "ref<TAB>value" line
each in row order, read with the standard zipfile and XML modules only."""
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"


def cell_key(ref):
    m = re.match(r"([A-Z]+)(\d+)$", ref)
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - 64
    return int(m.group(2)), col


def main(path):
    z = zipfile.ZipFile(path)
    wb = ET.fromstring(z.read("xl/workbook.xml"))
    sheets = wb.findall("m:sheets/m:sheet", NS)
    view = wb.find("m:bookViews/m:workbookView", NS)
    active = int(view.get("activeTab", "0")) if view is not None else 0
    rels = ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))
    targets = {r.get("Id"): r.get("Target") for r in rels}
    target = targets[sheets[active].get(REL)]
    part = target[1:] if target.startswith("/") else "xl/" + target
    shared = []
    if "xl/sharedStrings.xml" in z.namelist():
        for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS):
            shared.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
    cells = []
    for c in ET.fromstring(z.read(part)).iter("{%s}c" % NS["m"]):
        t = c.get("t", "n")
        v = c.find("m:v", NS)
        if t == "s":
            value = shared[int(v.text)]
        elif t == "inlineStr":
            value = "".join(x.text or "" for x in c.iter("{%s}t" % NS["m"]))
        elif v is None:
            continue
        elif t == "b":
            value = "TRUE" if v.text == "1" else "FALSE"
        elif t == "n":
            f = float(v.text)
            value = str(int(f)) if f == int(f) else repr(f)
        else:
            value = v.text
        cells.append((cell_key(c.get("r")), c.get("r"), value))
    print("sheet\t" + sheets[active].get("name"))
    for _, ref, value in sorted(cells):
        print(ref + "\t" + value.replace("\n", "\\n"))


if __name__ == "__main__":
    main(sys.argv[1])
