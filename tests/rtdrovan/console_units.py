#!/usr/bin/env python3
"""console_units.py DROVAN: the console passes over the whole unit that
failed to compile, and runs the rest.

A program of units (if/else chains, loops, do/while, switch, try, class,
method, enumeration, procedures, strings and comments holding braces) is
given to `drovan -nw` piped and typed at a terminal, once with a compile
error planted in each unit in turn, at each of its places, of each kind
(an undeclared name, a call of a procedure never defined, a syntax error, a
missing quote). Its standard output must be that of the program without the
unit, piped; its standard error must hold one more compile error report
than that program's, and nothing else about the input. A second table
holds units broken in ways of their own (a head broken at ";", a unit
without an end, an #ifdef without its #endif); a third, at a terminal, the
lines after which a unit runs.
"""
import os
import re
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminal  # noqa: E402

# The places an error is planted at: "@S" holds a statement, "@E" an operand
# of an expression, "@F" a member of a class, "@N" an enumerator's value.
ERRORS = {
    "@S": {"undeclared name": ' 0 <: precoius;', "undefined procedure": " nosuchproc(1);",
           "syntax error": " c = ;", "missing quote": ' 0 <: "unclosed;',
           "missing character quote": " 0 <: 'x;"},
    "@E": {"undeclared name": " + precoius", "undefined procedure": " + nosuchproc(1)",
           "syntax error": " + *"},
    "@F": {"undeclared type": " precoius extra;", "duplicate field": " long size;",
           "syntax error": " long = ;"},
    "@N": {"undeclared name": " = precoius", "syntax error": " = ,"},
}
SLOT = re.compile("|".join(ERRORS))

# The program: its units in order, each with what stands between it and
# the next (a line end unless given).
UNITS = [
    # Caught errors are the program's own business.
    ("cSetPref(\"RunDebugger\", FALSE);", "\n"),
    # A global whose value fails to compile is still declared, as the
    # compiler keeps it: the units use only those whose units have no error.
    ("long c = 1;", "\n"),
    ("long w = 0;", "\n"),
    ("long i = 0;", "\n"),
    ("long spare = 2@E;", "\n"),
    ("// a brace { at the top level\n0 <: \"top } level {\\n\"@E; /* } */", "\n"),
    ("void grade(long n) {\n"
     "  if (n > 2) {\n"
     "    0 <: \"big\\n\";@S\n"
     "  } else if (n > 1@E) {\n"
     "    0 <: \"middle\\n\";\n"
     "  }\n"
     "  else {\n"
     "    0 <: \"small\\n\";\n"
     "  }\n"
     "}", "\n"),
    # Issue 133's first case: the else branch of a broken if ran.
    ("if (c == 1@E) {\n"
     "  0 <: \"kept\\n\";@S\n"
     "} else {\n"
     "  0 <: \"DELETED\\n\";\n"
     "}", "\n"),
    ("if (c > 5) {\n"
     "  0 <: \"five\\n\";\n"
     "}\n"
     "else if (c > 0) {\n"
     "  0 <: \"positive\\n\";@S\n"
     "}\n"
     "else {\n"
     "  0 <: \"none\\n\";\n"
     "}", "\n"),
    ("if (c) 0 <: \"short if\\n\"@E; else {\n"
     "  0 <: \"short else\\n\";\n"
     "}", "\n"),
    ("if (c > 3@E) 0 <: \"no else\\n\";", "\n"),
    ("for (i = 0; i < 2@E; i++) {\n"
     "  0 <: \"for \" <: i <: \"\\n\";@S\n"
     "}", "\n"),
    ("while (w < 2) {\n"
     "  w++;@S\n"
     "  0 <: \"while\\n\";\n"
     "}", "\n"),
    ("do {\n"
     "  0 <: \"do\\n\";@S\n"
     "} while (w < 0@E);", "\n"),
    ("switch (c@E) {\n"
     "  case 1:\n"
     "    0 <: \"switch one\\n\";@S\n"
     "    break;\n"
     "  default:\n"
     "    0 <: \"switch other\\n\";\n"
     "}", "\n"),
    ("class cBox {\n"
     "public:\n"
     "  long size;@F\n"
     "  void show();\n"
     "};", "\n"),
    ("void cBox::show() {\n"
     "  0 <: \"box \" <: size@E <: \"\\n\";@S\n"
     "}", "\n"),
    ("enum Mood { calm@N, eager };", "\n"),
    ("void braces() {\n"
     "  0 <: \"braces } { \\\" ' in a string\\n\";@S // } a comment {\n"
     "  /* { */ 0 <: '}' <: '\\'' <: \"\\n\";\n"
     "}", "\n"),
    ("void guarded() {\n"
     "  try {\n"
     "    cError(\"thrown\");@S\n"
     "  } catch e {\n"
     "    0 <: \"caught \" <: e.text()@E <: \"\\n\";\n"
     "  }\n"
     "}", "\n"),
    # Issue 133's first case: the next procedure on the broken one's last line.
    ("void first() {\n"
     "  0 <: \"first\\n\";@S\n"
     "}", " "),
    ("void next() {\n"
     "  0 <: \"next\\n\";@S\n"
     "}", "\n"),
    ("void twice(long x)\n"
     "{\n"
     "  0 <: \"twice \" <: 2 * x@E <: \"\\n\";@S\n"
     "}", "\n"),
    ("grade(3@E);", " "),
    ("grade(c)@E;", "\n"),
    ("void useBox() { cBox b = new cBox(); b.size = 4@E; b.show(); }", " "),
    ("useBox()@E;", "\n"),
    ("0 <: (long) eager@E <: \"\\n\";", "\n"),
    ("braces()@E;", " "),
    ("guarded()@E;", "\n"),
    ("first()@E;", " "),
    ("next()@E;", "\n"),
    ("twice(4@E);", "\n"),
    ("0 <: \"end\\n\";", "\n"),
]

# Units broken in ways of their own, each replacing the unit it names, and
# what it must write on standard error besides compile error reports.
BROKEN = [
    # Issue 133's second case: the body of a head broken at ";" ran.
    ("void twice(long x)", "void twice(long x;\n"
     "{\n"
     "  0 <: \"twice body ran\\n\";\n"
     "}", ""),
    # Issue 133's first case, an else on the line of the broken statement.
    ("if (c) 0 <:", "if (c) 0 <: precoius; else {\n"
     "  0 <: \"short else ran\\n\";\n"
     "}", ""),
    # A do whose while never comes, before the end of the input: the unit
    # ends where the while should be.
    ("do {", "do {\n"
     "  0 <: \"do ran\\n\";\n"
     "}", ""),
    # A missing closing brace: the unit runs to the end of the input, and
    # the console says that it passed over the rest.
    ("0 <: \"end", "void unended() {\n"
     "  0 <: precoius;\n"
     "0 <: \"after the unended procedure\\n\";",
     "Input skipped to its end: the unit that failed to compile does not end before it\n"),
    # An #ifdef group without its #endif is reported, not taken silently.
    ("0 <: \"end", "#ifdef NOPE\n0 <: \"end\\n\";", "without corresponding #endif\n"),
]

# At a terminal: lines typed, each with the output that must come before the
# next line is typed (a unit runs once it is whole, not at the end).
TYPED = [
    ("0 <: \"one\\n\";\n", "one\n0\n"),
    ("void f() {\n", ""),
    ("  0 <: \"in f\\n\";\n", ""),
    ("} f();\n", "in f\n"),
    # An if whose else has not come runs at an empty line.
    ("if (1) 0 <: \"if ran\\n\";\n", ""),
    ("\n", "if ran\n"),
    ("if (0) 0 <: \"no\\n\";\n", ""),
    ("else 0 <: \"else ran\\n\";\n", "else ran\n"),
    # An #ifdef group runs at its #endif, its statements one after another.
    ("#ifdef FOR_QEL\n", ""),
    ("0 <: \"in a group\\n\";\n", ""),
    ("0 <: \"still in it\\n\";\n", ""),
    ("#endif\n", "in a group\n0\nstill in it\n0\n"),
    ("0 <: \"last\\n\";\n", "last\n0\n"),
]

BANNER_END = b"\n\n"


def body(out):
    """What follows the banner and the libraries' lines."""
    text = out.split(BANNER_END, 1)[-1]
    return b"".join(l for l in text.splitlines(keepends=True) if not l.startswith(b"Loading user library "))


def program(units, broken=None, error=None, skip=None):
    """The program's text: unit `broken` with error[1] at its place error[0]
    (counted from 0), unit `skip` left out, every other place empty."""
    parts = []
    for k, (text, sep) in enumerate(units):
        if k == skip:
            parts.append(sep)
            continue
        places = iter(range(len(text)))
        parts.append(SLOT.sub(lambda m: error[1] if k == broken and next(places) == error[0] else "", text))
        parts.append(sep)
    return "".join(parts)


def compile_errors(err):
    return err.count(b"Compile Error:")


def variants():
    """(name, program, reference program, extra standard error) of every
    broken program of the tables."""
    out = []
    for k, (text, _) in enumerate(UNITS):
        for i, m in enumerate(SLOT.finditer(text)):
            for kind, error in ERRORS[m.group(0)].items():
                name = f"unit {k + 1} ({text.splitlines()[0][:40]}), place {i + 1}: {kind}"
                out.append((name, program(UNITS, k, (i, error)), program(UNITS, skip=k), b""))
    for start, replacement, extra in BROKEN:
        k = next(k for k, (text, _) in enumerate(UNITS) if text.startswith(start))
        units = list(UNITS)
        units[k] = (replacement, UNITS[k][1])
        out.append((f"unit {k + 1} broken: {replacement.splitlines()[0]}", program(units),
                    program(UNITS, skip=k), extra.encode()))
    return out


def check(drovan, work, variant, references):
    """The differences between what a broken program gives and what it must."""
    name, text, reference, extra = variant
    want_out, want_err = references[reference]
    problems = []
    for how, run in (("piped", terminal.piped), ("typed", terminal.typed)):
        with tempfile.TemporaryDirectory(dir=work) as cwd:
            status, out, err = run(drovan, text, cwd)
        if body(out) != want_out:
            problems.append(f"{how}: standard output\n--- without the unit\n{want_out.decode()}"
                            f"--- given\n{body(out).decode()}---")
        if compile_errors(err) != compile_errors(want_err) + 1:
            problems.append(f"{how}: not one compile error more than without the unit\n{err.decode()}")
        if extra not in err or (not extra and b"Input skipped" in err):
            problems.append(f"{how}: standard error\n{err.decode()}")
        if status != (1 if how == "piped" else 0):
            problems.append(f"{how}: status {status}")
    return [f"FAIL: {name}\n" + "\n".join(problems)] if problems else []


def typed_as_entered(drovan, work):
    """The lines of TYPED, each with its output before the next is typed."""
    with tempfile.TemporaryDirectory(dir=work) as cwd:
        console = terminal.Terminal(drovan, cwd)
        want = b""
        problems = []
        for line, output in TYPED:
            console.type(line)
            want += output.encode()
            if output and not console.wait_for(want):
                problems.append(f"FAIL: typed {line!r}: no {output!r} before the next line")
                break
        status, out, err = console.end()
    if not problems and (body(out) != want or err or status):
        problems.append(f"FAIL: typed lines gave status {status}\n{out.decode()}{err.decode()}")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: console_units.py DROVAN")
    drovan = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        found = variants()
        base = program(UNITS)
        texts = {base} | {reference for _, _, reference, _ in found}
        with ThreadPoolExecutor(max_workers=4) as pool:
            def reference(text):
                with tempfile.TemporaryDirectory(dir=work) as cwd:
                    _, out, err = terminal.piped(drovan, text, cwd)
                return text, (body(out), err)
            references = dict(pool.map(reference, texts))
            problems = []
            if references[base][1]:
                problems.append(f"FAIL: the program without errors writes on standard error\n"
                                f"{references[base][1].decode()}")
            for found_problems in pool.map(lambda v: check(drovan, work, v, references), found):
                problems += found_problems
        problems += typed_as_entered(drovan, work)
    print("\n".join(problems))
    print(f"{len(found)} broken programs, piped and typed: {len(problems)} failures")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
