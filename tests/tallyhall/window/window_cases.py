"""The collection window's journeys, one function a case. Points are
screen pixels of the headless display (1280 x 1024) as the pictures show
them."""
import os
import re

EXIT = ["mousemove 40 80", "click 1", "sleep 0.2", "mousemove 63 458", "click 1", "sleep 0.5"]


def click(x, y, wait="0.5"):
    return ["mousemove %d %d" % (x, y), "click 1", "sleep " + wait]


def many_records(j, count, wide=False):
    """The sample collection grown to COUNT records (copies of the first
    twelve, numbered on), so the list holds more rows than it shows; WIDE
    lists the notes too and widens every column past the window."""
    j.setup()
    text = j.read(j.file)
    if wide:
        text = text.replace('listpos="-1" width="30"', 'listpos="8" width="30"')
        text = re.sub(r'width="(\d+)"', lambda m: 'width="%d"' % (3 * int(m.group(1))), text)
    records = re.findall(r"  <RECORD>.*?</RECORD>\n", text, re.S)
    grown = []
    for n in range(count):
        record = records[n % len(records)]
        grown.append(re.sub(r'(<FIELD fname="Number">)\d+', r"\g<1>%d" % (n + 1), record))
    head, rest = text.split("  <RECORD>", 1)
    tail = rest[rest.rindex("</RECORD>\n") + len("</RECORD>\n"):]
    head = re.sub(r'n_records="\d+"', 'n_records="%d"' % count, head)
    with open(j.file, "wb") as out:
        out.write((head + "".join(grown) + tail).encode("cp1252"))


def list_scroll(j):
    """Sixty records in columns wider than the window: the list's bars
    have thumbs and take clicks, the wheel scrolls the rows, and the keys
    reach the last row and scroll the columns (Right, Ctrl+Home)."""
    many_records(j, 60, wide=True)
    j.run(["sleep 1", "shot start", "mousemove 600 400", "click 5", "click 5", "sleep 0.3", "shot wheel"]
          + click(912, 450, "0.3") + ["shot trough", "key ctrl+End", "sleep 0.3", "shot end",
          "key Right", "key Right", "sleep 0.3", "shot right"] + click(800, 586, "0.3")
          + ["shot hbar", "key ctrl+Home", "sleep 0.3", "shot home"] + EXIT)
    for name in ("start", "wheel", "trough", "end", "right", "hbar", "home"):
        j.golden(name)
