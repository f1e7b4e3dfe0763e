#!/usr/bin/env python3
"""Starts the empty program with the probe loaded, and checks that the code
of the core and of the libraries loaded at start that is in memory when it
ends lies in their start-up section (.text.first) or close after it: a
function that start-up runs further away brings 64 KB or more into memory
(the kernel maps the pages around a fault as well, and may map up to 64 KB
past the section's last window).

  check_resident.py PROBE DROVAN PROJECT

Rerun cmake/startup-order.sh when this fails."""
import os
import subprocess
import sys
import tempfile

WINDOW = 64 * 1024
PAGE = os.sysconf("SC_PAGE_SIZE")


def section_end(library, name):
    """The end address of a section of the library, or None."""
    out = subprocess.run(["readelf", "-SW", library], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        fields = line.replace("[", " ").replace("]", " ").split()
        if name in fields:
            i = fields.index(name)
            return int(fields[i + 2], 16) + int(fields[i + 4], 16)
    return None


def main():
    probe, drovan, project = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "mappings")
        env = dict(os.environ, LD_PRELOAD=probe, RESIDENT_OUT=out)
        subprocess.run([drovan, "-nw", "-tr", project], env=env, check=True, stdout=subprocess.DEVNULL)
        if not os.path.exists(out):
            print(f"the probe {probe} did not run")
            return 1
        mappings = [line.split() for line in open(out)]
    checked = 0
    failed = False
    for start, _, perms, path, *pages in mappings:
        if "x" not in perms or not path.endswith(".so") or not pages:
            continue
        end = section_end(path, ".text.first")
        if end is None:
            continue
        # The project's libraries load at the addresses they are linked for.
        start = int(start, 16)
        limit = (end + WINDOW - 1) // WINDOW * WINDOW + WINDOW
        resident = pages[0].count("1")
        outside = [start + i * PAGE for i, bit in enumerate(pages[0]) if bit == "1" and start + i * PAGE >= limit]
        print(f"{os.path.basename(path)}: {resident * PAGE // 1024} KB of code in memory, "
              f"{len(outside) * PAGE // 1024} KB of it past the start-up section")
        checked += 1
        if outside:
            print("  pages past it: " + " ".join(hex(a) for a in outside[:16]))
            failed = True
    if checked == 0:
        print("no library with a start-up section was loaded")
        return 1
    if failed:
        print("start-up runs code outside the start-up sections: run cmake/startup-order.sh")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
