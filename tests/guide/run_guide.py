#!/usr/bin/env python3
"""run_guide.py DROVAN GUIDE: runs every example of the language guide.

An example is a fenced block tagged `drovan`. The blocks right after it
(nothing but blank lines between) tagged `output` and `error` hold its
whole standard output and its whole standard error. Each example runs as
the guide tells a reader to run it: written to `try.dva`, with a line
`void main() { }` after it unless it defines one, named by the project
`try.dvp` and run by `drovan -nw -tr try.dvp` in a folder and a process of
its own, with the environment the runner was given (so the engines the
test asks for). What it prints after what the core prints before any
program (the banner and the libraries' loading lines, as `drovan -nw`
prints them on empty input) must equal the output block, and its standard
error, with the folder written as `...`, the error block, line for line;
an example without an output or an error block must print nothing there.
It must end with status 0, or with the status its error block's fence
names (```` ```error status=1 ````). A failure names the example's line.
"""
import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\w*)(?: status=(\d+))?\s*$")


class Example:
    def __init__(self, line, source):
        self.line = line
        self.source = source
        self.output = []
        self.error = []
        self.status = 0
        self.ends = [line + len(source)]  # the closing fences of it and its blocks


def examples(name, lines):
    """The examples of the guide `name`, with what each must give."""
    out = []
    i = 0
    n = len(lines)
    while i < n:
        m = FENCE.match(lines[i])
        if not m and lines[i].startswith("```") and lines[i] != "```":
            sys.exit(f"{name}:{i + 1}: a fence the runner does not read: {lines[i]}")
        if not m:
            i += 1
            continue
        tag, status, start = m.group(1), m.group(2), i + 1
        j = start
        while j < n and not lines[j].startswith("```"):
            j += 1
        if j == n:
            sys.exit(f"{name}:{i + 1}: the block is not closed")
        body = lines[start:j]
        i = j + 1
        if status is not None and tag != "error":
            sys.exit(f"{name}:{start}: only an error block names a status")
        if tag == "drovan":
            out.append(Example(start, body))
            continue
        if tag not in ("output", "error"):
            continue
        # Only blank lines may stand between an example and what it gives.
        k = start - 2
        while k >= 0 and not lines[k].strip():
            k -= 1
        if not out or lines[k] != "```" or k not in out[-1].ends:
            sys.exit(f"{name}:{start}: an {tag} block that follows no example")
        example = out[-1]
        if (example.output if tag == "output" else example.error):
            sys.exit(f"{name}:{start}: a second {tag} block for one example")
        if tag == "output":
            example.output = body
        else:
            example.error = body
            example.status = int(status or 0)
        example.ends.append(j)
    return out


MAIN = re.compile(r"\bvoid\s+main\s*\(")


def prelude(drovan):
    """What the core prints before any program: its banner and the lines of the
    libraries it loads."""
    done = subprocess.run([drovan, "-nw"], capture_output=True, stdin=subprocess.DEVNULL,
                          timeout=120)
    if done.returncode != 0 or done.stderr:
        sys.exit(f"drovan -nw on empty input: status {done.returncode}\n{done.stderr.decode()}")
    return done.stdout


def run(drovan, start, work, source):
    """Status, standard output after the prelude `start` (None when it does not
    begin so), and standard error with the folder written as `...`, of one
    example."""
    text = "\n".join(source) + "\n"
    if not MAIN.search(text):
        text += "void main() { }\n"
    with open(os.path.join(work, "try.dva"), "w", encoding="utf-8") as f:
        f.write(text)
    with open(os.path.join(work, "try.dvp"), "w", encoding="utf-8") as f:
        f.write("try.dva\n")
    done = subprocess.run([drovan, "-nw", "-tr", "try.dvp"], capture_output=True, cwd=work,
                          stdin=subprocess.DEVNULL, timeout=120)
    out = None
    if done.stdout.startswith(start):
        out = done.stdout[len(start):].decode("utf-8", "replace")
    err = done.stderr.decode("utf-8", "replace")
    for folder in {os.path.realpath(work), work}:
        err = err.replace(folder + "/", ".../")
    return done.returncode, out, err


def difference(what, want, got):
    return f"{what} differs\n--- shown\n{want}--- given\n{got}---"


def check(drovan, start, work, example):
    """The differences between what the example does and what the guide shows."""
    status, out, err = run(drovan, start, work, example.source)
    if out is None:
        return ["standard output does not begin with the banner and the libraries' lines"]
    problems = []
    want = "".join(line + "\n" for line in example.output)
    if out != want:
        problems.append(difference("standard output", want, out))
    want = "".join(line + "\n" for line in example.error)
    if err != want:
        problems.append(difference("standard error", want, err))
    if status != example.status:
        problems.append(f"status {status}, not {example.status}")
    return problems


def arguments(program):
    """The drovan program, the guide's name and its examples, as the command
    line of `program` names them."""
    if len(sys.argv) != 3:
        sys.exit(f"usage: {program} DROVAN GUIDE")
    drovan, guide = (os.path.abspath(a) for a in sys.argv[1:])
    with open(guide, encoding="utf-8") as f:
        lines = f.read().split("\n")
    name = os.path.basename(guide)
    found = examples(name, lines)
    if not found:
        sys.exit("the guide holds no examples")
    return drovan, name, found


def main():
    drovan, name, found = arguments("run_guide.py")
    engines = [v for v in ("DROVAN_NO_CELLS", "DROVAN_NO_FAST") if os.environ.get(v, "0") not in ("", "0")]
    start = prelude(drovan)
    failed = 0
    for example in found:
        with tempfile.TemporaryDirectory() as work:
            problems = check(drovan, start, work, example)
        if problems:
            failed += 1
            print(f"FAIL: the example at {name}:{example.line}")
            print("\n".join(problems))
    print(f"{len(found) - failed} of {len(found)} examples give what the guide shows"
          f" ({', '.join(v + '=1' for v in engines) or 'every engine'})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
