#!/usr/bin/env python3
"""run_guide.py DROVAN GUIDE: runs every example of the language guide.

An example is a fenced block tagged `drovan`. The blocks right after it
(nothing but blank lines between) tagged `output` and `error` hold what it
prints and the errors it reports, one a line. Each example runs as the
guide tells a reader to run it: written to a source file of its own, with
an empty main() after it unless it defines one, in a project run by
`drovan -nw -tr` in a process of its own. Its standard output, less the
banner and the libraries' loading lines, must equal the output block; each
line of the error block must be reported on standard error, in order, as
a compile or run-time error; an example without one must compile
cleanly and end with status 0. A failure names the example's line.
"""
import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\w*)\s*$")


def examples(name, lines):
    """(line, source, output lines, error lines) of each example of the guide `name`."""
    out = []
    i = 0
    n = len(lines)
    while i < n:
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        tag, start = m.group(1), i + 1
        j = start
        while j < n and not lines[j].startswith("```"):
            j += 1
        if j == n:
            sys.exit(f"{name}:{i + 1}: the block is not closed")
        body = lines[start:j]
        i = j + 1
        if tag == "drovan":
            out.append([start, body, [], []])
            continue
        if tag not in ("output", "error"):
            continue
        # Only blank lines may stand between an example and what it gives.
        k = start - 2
        while k >= 0 and not lines[k].strip():
            k -= 1
        if not out or lines[k] != "```" or not follows(out[-1], k):
            sys.exit(f"{name}:{start}: an {tag} block that follows no example")
        out[-1][2 if tag == "output" else 3].extend(body)
        out[-1].append(j)
    return out


def follows(example, closing):
    """Whether the fence at `closing` ends the example or a block right after it."""
    ends = [example[0] + len(example[1])] + example[4:]
    return closing in ends


MAIN = re.compile(r"\bvoid\s+main\s*\(")
REPORT = re.compile(r"^(Compile|Runtime) Error: (.*)$")


def run(drovan, work, source):
    """Status, standard output less the banner, the errors reported, the compile
    reports and the whole standard error of one example."""
    text = "\n".join(source) + "\n"
    if not MAIN.search(text):
        text += "void main() { }\n"
    with open(os.path.join(work, "ex.dva"), "w", encoding="utf-8") as f:
        f.write(text)
    with open(os.path.join(work, "ex.dvp"), "w", encoding="utf-8") as f:
        f.write("ex.dva\n")
    done = subprocess.run([drovan, "-nw", "-tr", "ex.dvp"], capture_output=True, cwd=work,
                          stdin=subprocess.DEVNULL, timeout=120)
    out = done.stdout.decode("utf-8", "replace").split("\n")
    # The banner ends at its first empty line.
    out = out[out.index("") + 1:] if "" in out else out
    out = [line for line in out if not line.startswith("Loading user library ")]
    err = done.stderr.decode("utf-8", "replace")
    errors = [m.group(2) for m in map(REPORT.match, err.split("\n")) if m]
    compile_errors = [line for line in err.split("\n") if line.startswith("Compile ")]
    return done.returncode, "\n".join(out), errors, compile_errors, err


def check(drovan, work, source, output, errors):
    """The differences between what the example does and what the guide shows."""
    status, out, raised, compile_reports, err = run(drovan, work, source)
    problems = []
    want = "".join(line + "\n" for line in output)
    if out != want:
        problems.append(f"output differs\n--- shown\n{want}--- printed\n{out}---")
    at = 0
    for text in errors:
        while at < len(raised) and raised[at] != text:
            at += 1
        if at == len(raised):
            problems.append(f"no error reported: {text}")
        at += 1
    if not errors and (status != 0 or compile_reports):
        problems.append(f"status {status}")
    if problems:
        problems.append(f"standard error:\n{err}")
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: run_guide.py DROVAN GUIDE")
    drovan, guide = (os.path.abspath(a) for a in sys.argv[1:])
    with open(guide, encoding="utf-8") as f:
        lines = f.read().split("\n")
    name = os.path.basename(guide)
    found = examples(name, lines)
    if not found:
        sys.exit("the guide holds no examples")
    failed = 0
    for start, source, output, errors, *_ in found:
        with tempfile.TemporaryDirectory() as work:
            problems = check(drovan, work, source, output, errors)
        if problems:
            failed += 1
            print(f"FAIL: the example at {name}:{start}")
            print("\n".join(problems))
    print(f"{len(found) - failed} of {len(found)} examples give what the guide shows")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
