#!/usr/bin/env python3
"""read_companion.py FILE: reads a companion export back. Checks that the
collection part is well-formed XML and that each image of the image part
has as many bytes as its header says; prints one "name<TAB>size<TAB>kind"
line per image (kind: jpeg, png or other, from the bytes)."""
import sys
import xml.etree.ElementTree as ET


def main(path):
    data = open(path, "rb").read()
    at = data.find(b"<IMAGES>")
    ET.fromstring(data[:at] if at >= 0 else data)
    if at < 0:
        return 0
    lines = data[at:].split(b"\r\n")
    assert lines[0] == b"<IMAGES>", lines[0]
    i = 1
    while lines[i] != b"</IMAGES>":
        name, size = lines[i][len(b"IMAGE:"):].split(b"::")
        size, body = int(size), b""
        i += 1
        while len(body) < size:
            assert len(lines[i]) <= 80 and lines[i] == lines[i].lower(), lines[i]
            body += bytes.fromhex(lines[i].decode())
            i += 1
        assert len(body) == size, (name, len(body), size)
        kind = "jpeg" if body[:2] == b"\xff\xd8" else "png" if body[:4] == b"\x89PNG" else "other"
        print("%s\t%d\t%s" % (name.decode(), size, kind))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
