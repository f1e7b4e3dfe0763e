#!/usr/bin/env python3
"""Counts the instructions of one run of the empty program (start-up and
shutdown) under callgrind and fails when they pass a ceiling. Instruction
counts do not move with the machine's load, unlike times, so this holds
start-up where bench/run can only measure it.

  count_instructions.py CEILING DROVAN PROJECT

When this fails, see where the count went with
  valgrind --tool=callgrind DROVAN -nw -tr PROJECT; callgrind_annotate callgrind.out.*
(a lookup that walks a list for every name registered showed as a third of
the run)."""
import re
import subprocess
import sys
import tempfile


def main():
    ceiling, drovan, project = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as work:
        run = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={work}/out", drovan, "-nw", "-tr", project],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    found = re.search(r"Collected : (\d+)", run.stderr)
    if run.returncode != 0 or not found:
        print(f"the run failed (exit status {run.returncode}):\n{run.stderr}")
        return 1
    count = int(found.group(1))
    print(f"{count:,} instructions (ceiling {ceiling:,})")
    return 0 if count <= ceiling else 1


if __name__ == "__main__":
    sys.exit(main())
