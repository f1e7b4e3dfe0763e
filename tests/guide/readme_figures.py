#!/usr/bin/env python3
"""README.md gives no figure measured on some machine at some time (a
time, a ratio to a peer, the size of the build tree): such figures go
stale as the code and the machines change, so the README says how to
measure instead. Limits and targets ("at most 2 times Lua 5.4's") are the
design's own figures and stay.

    readme_figures.py README.md"""
import re
import sys

MEASURED = [
    r"(?<!at most )\b\d+(\.\d+)? times (Lua|LuaJIT|Python)",
    r"\babout \d+(\.\d+)? ?(ms|s|seconds|KB|MB|GB)\b",
    r"\bon the development machine\b",
]


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        text = re.sub(r"\s+", " ", f.read())
    found = [m for pattern in MEASURED for m in re.finditer(pattern, text)]
    for m in found:
        print("a measured figure: ...%s..." % text[max(0, m.start() - 40):m.end() + 20])
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
