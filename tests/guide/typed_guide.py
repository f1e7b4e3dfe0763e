#!/usr/bin/env python3
"""typed_guide.py DROVAN GUIDE: every example of the language guide, typed
at the console line by line at a terminal, gives what it gives piped.

Each example (run_guide.py reads them) goes to `drovan -nw` twice, each
time in a folder of its own: piped, and typed at a terminal. The console
reads a terminal a line at a time and runs each unit once it is whole, so
the two must write the same standard output and the same standard error.
"""
import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from run_guide import arguments

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminal  # noqa: E402


def check(drovan, work, example):
    """The differences between the example typed and piped."""
    text = "\n".join(example.source) + "\n"
    given = {}
    for how, run in (("piped", terminal.piped), ("typed", terminal.typed)):
        with tempfile.TemporaryDirectory(dir=work) as cwd:
            _, out, err = run(drovan, text, cwd)
        given[how] = (out.decode("utf-8", "replace"), err.decode("utf-8", "replace").replace(cwd, "..."))
    problems = []
    for i, stream in enumerate(("standard output", "standard error")):
        piped, typed = given["piped"][i], given["typed"][i]
        if piped != typed:
            problems.append(f"{stream} differs\n--- piped\n{piped}--- typed\n{typed}---")
    return problems


def main():
    drovan, name, found = arguments("typed_guide.py")
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda e: check(drovan, work, e), found))
    failed = 0
    for example, problems in zip(found, results):
        if problems:
            failed += 1
            print(f"FAIL: the example at {name}:{example.line}")
            print("\n".join(problems))
    print(f"{len(found) - failed} of {len(found)} examples give the same typed as piped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
