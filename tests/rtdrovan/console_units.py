#!/usr/bin/env python3
"""console_units.py DROVAN [SHARD COUNT]: the console passes over the whole
unit that failed to compile, as the compiler's own lexer reads it, and runs
the rest.

A program of units (if/else chains, loops, do/while, switch, try, class,
method, enumeration, procedures, strings and comments holding braces,
macros standing for braces, else and ";", #ifdef branches with braces of
their own) is given to `drovan -nw` piped, typed at a terminal, and typed
with an empty line after each unit, once with a compile error planted in
each unit in turn, at each of its places, of each kind. For every case
nothing of the broken unit runs (none of what only it prints is printed; a
unit that deletes a file leaves it) and nothing hangs. An error that leaves
the lexer's reading of the text alone (an undeclared name, a call of a
procedure never defined, a syntax error) must give the standard output of
the program without the unit and one more compile error report, and
nothing else about the input. One that makes the lexer read the text
otherwise than its writer meant (a quote left open, a string over lines
holding statements, a missing ")", a stray "]" or "}") must give that
output, or name on standard error the lines it passed over. A second table
holds units broken in ways of their own, a third whole programs with what
they must print, a fourth, at a terminal, the lines after which a unit
runs. Besides, programs generated from the grammar (seeded: every statement
form, procedures, classes, #ifdef groups, two units on a line) have each
kind of error planted at every place, many cases to a drovan process (see
Batch). SHARD COUNT runs every COUNT-th case from SHARD, so that CTest runs
the cases in parallel; `console_units.py DROVAN --batch N` writes generated
batch N to broken.dva and reference.dva and checks it.
"""
import difflib
import os
import random
import re
import selectors
import subprocess
import sys
import tempfile
import time
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminal  # noqa: E402

# The places an error is planted at: "@S" holds a statement, "@E" an operand
# of an expression, "@F" a member of a class, "@N" an enumerator's value.
# Each kind is strict when it leaves the lexer's reading of the text alone.
ERRORS = {
    "@S": {"undeclared name": (' 0 <: precoius;', True), "undefined procedure": (" nosuchproc(1);", True),
           "syntax error": (" c = ;", True), "missing quote": (' 0 <: "unclosed;', False),
           "missing character quote": (" 0 <: 'x;", False),
           "string over lines holding statements": (' 0 <: "over\n} 0 <: \\"inside the string\\"; {\nlines"; c = ;',
                                                    True),
           # Errors that the lexer, the folding of constants and the
           # preprocessor raise: each belongs to the unit whose text holds it.
           "divide by zero": (" 0 <: 1 / 0;", True), "backslash": (" \\ 0 <: 1;", True),
           "two characters in a character constant": (" 0 <: 'xy';", True),
           "macro argument count": (" 0 <: PM(1, 2);", True), "stray #endif": ("\n#endif\n", True),
           "missing #include file": ('\n#include "no_such.dvh"\n', True),
           "error in an included file": ('\n#include "bad.dvh"\n', True),
           "string open at the end of an included file": ('\n#include "open.dvh"\n', True)},
    "@E": {"undeclared name": (" + precoius", True), "undefined procedure": (" + nosuchproc(1)", True),
           "syntax error": (" + *", True), "missing quote": (' + "open', False),
           "open character constant": (" + 'x", False), "missing )": (" + (1", False),
           "stray ]": (" ]", False), "stray }": (" }", False), "divide by zero": (" + (1 / 0)", True),
           "modulo zero": (" + (1 % 0)", True), "macro argument count": (" + PM(1, 2)", True)},
    "@F": {"undeclared type": (" precoius extra;", True), "duplicate field": (" long size;", True),
           "syntax error": (" long = ;", True)},
    "@N": {"undeclared name": (" = precoius", True), "syntax error": (" = ,", True)},
}
SLOT = re.compile("|".join(ERRORS))

# Units of their own, broken, put between two units of the program in turn:
# the unit before runs, the broken one does not (the rest of a line that
# begins with a backslash is its unit). Directives stand on lines of their
# own.
BETWEEN = {
    "backslash in the first token": ('\\ 0 <: "RAN\\n";', False),
    "two characters in a character constant": ("'xy' ;", False),
    "divide by zero": ("0 <: 1 / 0;", False),
    "macro argument count": ("0 <: PM(1, 2);", False),
    "stray #endif": ("#endif", True),
    "#ifdef without #endif": ("#ifdef FOR_QEL", True),
    "missing #include file": ('#include "no_such.dvh"', True),
    "error in an included file": ('#include "bad.dvh"', True),
    "string open at the end of an included file": ('#include "open.dvh"', True),
}

# The files the programs include.
FILES = {"bad.dvh": "long z = ;\n", "open.dvh": '0 <: "open\n'}

# The program: its units in order, each with what stands between it and
# the next (a line end unless given).
UNITS = [
    # Caught errors are the program's own business.
    ("cSetPref(\"RunDebugger\", FALSE);", "\n"),
    ("#define PM(a) (a)", "\n"),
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
    # A broken if must not run its else branch; this one also deletes the
    # file keep.txt when it runs.
    ("if (c == 1@E) {\n"
     "  0 <: \"kept\\n\";@S\n"
     "  cFileDelete(\"keep.txt\");\n"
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
    # A broken procedure with the next procedure on the broken one's last line.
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
    # Macros stand for braces, else and ";"; the lexer reads what they hold.
    ("#define OPEN {\n#define CLOSE }\n#define OTHERWISE else\n#define END ;", "\n"),
    ("void macros(long n) OPEN\n"
     "  if (n > 1@E) 0 <: \"macro big\\n\"END\n"
     "  OTHERWISE 0 <: \"macro small\\n\";@S\n"
     "CLOSE", "\n"),
    ("macros(c@E) END", "\n"),
    # The branches of an #ifdef hold braces of their own; only the one taken
    # is read.
    ("#ifdef FOR_QEL\n"
     "void branches() {\n"
     "  if (1 > 0@E) {\n"
     "#else\n"
     "void branches() {\n"
     "  if (1 < 0) {\n"
     "#endif\n"
     "    0 <: \"branch\\n\";@S\n"
     "  }\n"
     "}", "\n"),
    ("branches()@E;", "\n"),
    ("0 <: \"end\\n\";", "\n"),
]

# Units broken in ways of their own, each replacing the unit it names, and
# a pattern that its standard error must hold besides compile error reports.
BROKEN = [
    # A head broken at ";": its body must not run.
    ("void twice(long x)", "void twice(long x;\n"
     "{\n"
     "  0 <: \"twice body ran\\n\";\n"
     "}", ""),
    # An else on the line of the broken statement.
    ("if (c) 0 <:", "if (c) 0 <: precoius; else {\n"
     "  0 <: \"short else ran\\n\";\n"
     "}", ""),
    # A do whose while never comes, before the end of the input: the unit
    # ends where the while should be.
    ("do {", "do {\n"
     "  0 <: \"do ran\\n\";\n"
     "}", ""),
    # A missing closing brace: the unit runs to the end of the input, and
    # the console names the lines it passed over.
    ("0 <: \"end", "void unended() {\n"
     "  0 <: precoius;\n"
     "0 <: \"after the unended procedure\\n\";",
     r"Input skipped to its end \(lines \d+ to \d+\): the unit that failed to compile does not end before it\n"),
    # An #ifdef group without its #endif is reported, not taken silently.
    ("0 <: \"end", "#ifdef NOPE\n0 <: \"end\\n\";", "without corresponding #endif\n"),
]

# Whole programs, run in a folder holding keep.txt: what they print, a
# pattern their standard error must hold, and whether keep.txt must stay.
PROGRAMS = [
    ("a quote left open in a head",
     'long c = 1;\nif (c == "open) {\n  0 <: "first\\n";\n  0 <: "second\\n";\n  cFileDelete("keep.txt");\n}\n',
     "1\n", r"Input skipped to its end \(lines \d+ to \d+\)"),
    ("a quote left open in the head of a switch",
     'string w = "a";\nswitch (w + "open) {\n  default:\n    cFileDelete("keep.txt");\n}\n',
     '"a"\n', r"Input skipped to its end \(lines \d+ to \d+\)"),
    ("a string over lines holding statements",
     'void f() {\n  0 <: "first line of a string\n} g(); {\nstill the string";\n  long z = ;\n}\n'
     'void g() { cFileDelete("keep.txt"); }\n0 <: "end\\n";\n',
     "end\n0\n", r"Lines \d+ to \d+ passed over"),
    ("a do broken in its tail",
     'long w = 0;\ndo { w--; } while (w > 1 + "open);\ndo w += 2; while (w < 4);\n0 <: "w " <: w <: "\\n";\n',
     "0\n", r"Input skipped to its end \(lines \d+ to \d+\)"),
    ("a do whose block lost its brace",
     'long w = 0;\nwhile (w < 3) w++;\ndo\n  w--;\n} while (w > 1);\n0 <: "w " <: w <: "\\n";\n',
     "0\nw 3\n0\n", r"Lines \d+ to \d+ passed over"),
    ("macros for braces and else",
     '#define OPEN {\n#define CLOSE }\nvoid f() OPEN 0 <: "in f\\n"; CLOSE\nf();\n'
     '#define OTHERWISE else\nif (0) 0 <: "then\\n"; OTHERWISE 0 <: "otherwise\\n";\n0 <: precoius;\n0 <: "end\\n";\n',
     "in f\notherwise\nend\n0\n", ""),
    ("#ifdef branches with braces of their own",
     'void f() {\n#ifdef X\n  if (1) {\n#else\n  if (1) {\n#endif\n    0 <: "in f\\n";\n  }\n}\nf();\n'
     '0 <: precoius;\n0 <: "end\\n";\n',
     "in f\nend\n0\n", ""),
    ("an #ifdef group after a broken unit",
     'if (1 + nosuchvar) 0 <: "if\\n";\n#ifdef FOR_QEL\n0 <: "group\\n";\n#endif\n'
     '#ifdef FOR_QEL\nlong g = 5 + (1;\n#endif\n#ifdef FOR_QEL\n0 <: "second\\n";\n#endif\n',
     "group\n0\nsecond\n0\n", ""),
    ("an error in the middle of an #ifdef group",
     '#ifdef FOR_QEL\n0 <: precoius;\n0 <: "rest\\n";\n#endif\n0 <: "after\\n";\n',
     "rest\n0\nafter\n0\n", ""),
    ("a character constant left open",
     "void f() { 0 <: '{; }\nvoid g() { 0 <: \"g\\n\"; }\ng();\n", "g\n", ""),
    ("a good unit after an open quote",
     '0 <: "one\\n";\n0 <: "open;\n0 <: "two\\n";\n0 <: "three\\n";\n',
     "one\n0\n", r"Input skipped to its end \(lines \d+ to \d+\)"),
    ("a head with a missing )",
     'long w = 0;\nwhile (w < 3 + (1) w++;\n0 <: "next\\n";\n', "0\nnext\n0\n", ""),
    # A compile error in an included file ends the file, and its #ifdef
    # groups with it.
    ("an error in an #ifdef group of an included file",
     '#include "group.dvh"\n0 <: "after\\n";\n', "after\n0\n", "",
     {"group.dvh": '#ifdef FOR_QEL\n0 <: precoius;\n0 <: "rest\\n";\n#endif\n'}),
    # Errors that the parser does not raise on the token it has just read:
    # each is said once, in the unit whose text holds it.
    ("a constant divided by zero",
     'long x = 1 / 0;\n0 <: "one\\n";\n0 <: "two\\n";\n', "one\n0\ntwo\n0\n", "", {}, {"errors": 1}),
    ("a constant modulo zero",
     'long x = 1 % 0;\n0 <: "one\\n";\n0 <: "two\\n";\n', "one\n0\ntwo\n0\n", "", {}, {"errors": 1}),
    ("a backslash after an if whose else may come",
     'if (1) 0 <: "if ran\\n";\n\\ 0 <: "RAN: the rest of a broken unit\\n";\n0 <: "next\\n";\n',
     "if ran\nnext\n0\n", "", {}, {"errors": 1}),
    ("a backslash after a statement",
     '0 <: "one\\n";\n\\ 0 <: "RAN: the rest of a broken unit\\n";\n0 <: "next\\n";\n',
     "one\n0\nnext\n0\n", "", {}, {"errors": 1}),
    ("a missing #include file after an if whose else may come",
     'if (1) 0 <: "if ran\\n";\n#include "no_such.dvh"\n0 <: "next\\n";\n',
     "if ran\nnext\n0\n", "", {}, {"errors": 1}),
    ("a missing #include file after a procedure",
     'void f() {\n  0 <: "f ran\\n";\n}\n#include "no_such_file.dvh"\nf();\n', "f ran\n", "", {},
     {"errors": 1, "not": "passed over"}),
    ("a stray #endif after a procedure",
     'void f() {\n  0 <: "f ran\\n";\n}\n#endif\nf();\n', "f ran\n", "#endif without corresponding", {},
     {"errors": 1, "not": "passed over"}),
    ("an #ifdef never closed after a procedure",
     'void f() {\n  0 <: "f ran\\n";\n}\n#ifdef NOPE\nf();\n', "", "without corresponding #endif", {},
     {"errors": 1, "not": "passed over"}),
    ("two characters in a character constant",
     "'xy' ; 0 <: \"same line\\n\";\n", "same line\n0\n", "", {}, {"errors": 1}),
    ("two characters in a character constant ended by its statement's ;",
     "0 <: 'xy'; 0 <: \"same line\\n\";\n0 <: 'x; 0 <: \"open\\n\";\n", "same line\n0\nopen\n0\n", "", {},
     {"errors": 2}),
    ("a macro with the wrong number of arguments",
     '#define PM(a) (a)\n0 <: PM(1, 2); 0 <: "same line\\n";\n0 <: "two\\n";\n', "same line\n0\ntwo\n0\n",
     "", {}, {"errors": 1}),
    ("a macro with the wrong number of arguments before a brace",
     '#define PM(a) (a)\nvoid f() { 0 <: "f\\n";\n  0 <: PM(1, 2); }\nvoid g() { 0 <: "g\\n"; }\ng();\n',
     "g\n", "", {}, {"errors": 1, "not": "Input skipped"}),
    ("an error in an included file inside an #ifdef group",
     '#define FOO 1\n#ifdef FOO\n#include "bad.dvh"\n0 <: "in group after include\\n";\n#else\n'
     '0 <: "ELSE BRANCH RAN\\n";\n#endif\n0 <: precoius;\n',
     "in group after include\n0\n", r"\[line (8|15)\] 0 <: precoius;<>", {"bad.dvh": "\n\nlong z = ;\n"},
     {"errors": 2}),
    ("a string left open at the end of an included file",
     '#include "open.dvh"\n0 <: "after\\n";\n0 <: precoius;\n0 <: "last\\n";\n', "after\n0\nlast\n0\n",
     "Unexpected EOF in string constant", {"open.dvh": '0 <: "open\n'}, {"errors": 2}),
    # The quote makes a string of the text up to the next; the unit read so
    # ends inside the second procedure, and what follows is a unit too.
    ("a quote that flips how the next lines read",
     'void a1() { 0 <: "open {; }  void a2() { 0 <: "a2 \\"}\\"\\n"; }\nvoid a3() { 0 <: "a3\\n"; }\n'
     'a3();\n0 <: "end\\n";\n', None, "", {}, {"errors": 2, "passed over": 1}),
    ("a missing ; before a do",
     'long n = 0\ndo n++; while (n < 3);\n0 <: "after\\n";\n', "after\n0\n", "", {}, {"errors": 1}),
    # A second error met while the unit is passed over is not reported.
    ("a second error in a broken unit",
     'void f() {\n  0 <: precoius;\n  0 <: \'xy\';\n  0 <: "open;\n}\n0 <: "after\\n";\n', None, "", {}, {"errors": 1}),
    # The lines named are those of the unit, to the input's last.
    ("a unit that the input ends",
     'long w = 1;\nvoid f() {\n  0 <: precoius;\n0 <: "x\\n";\n// the last line\n',
     "1\n", r"Input skipped to its end \(lines (2 to 5|3 to 10)\)", {}, {"errors": 1}),
    # A statement that lacks its ";" before a for: the for is read whole
    # with it, never a piece of its head as a unit of its own.
    ("a missing ; before a for",
     'long i = 0;\nlong n = 0\nfor (i = 5; i < 3 && cFileDelete("keep.txt"); i++) { }\n0 <: "end\\n";\n',
     "0\nend\n0\n", r"Lines \d+ to \d+ passed over", {}, {"errors": 1}),
    ("an undeclared name before a for",
     'long i = 0;\nnosuchvar\nfor (i = 5; i < 3 && cFileDelete("keep.txt"); i++) { }\n0 <: "end\\n";\n',
     "0\nend\n0\n", "", {}, {"errors": 1}),
    ("two characters in a character constant before a for",
     "long i = 0;\n'xy'\nfor (i = 5; i < 3 && cFileDelete(\"keep.txt\"); i++) { }\n0 <: \"end\\n\";\n",
     "0\nend\n0\n", "", {}, {"errors": 1}),
    ("a constant too large before a for",
     'long i = 0;\n0 <: 99999999999\nfor (i = 5; i < 3 && cFileDelete("keep.txt"); i++) { }\n0 <: "end\\n";\n',
     "0\nend\n0\n", "", {}, {"errors": 1}),
    # After a broken if, the token read to see that it ended keeps its own
    # error, and the rest of its line does not run.
    ("a backslash after a broken if",
     'if (1) z = ;\n\\ 0 <: "RAN: rest of the backslash line\\n";\n0 <: "after\\n";\n', "after\n0\n",
     "Unexpected backslash character", {}, {"errors": 2}),
    ("a missing #include file after a broken if",
     'if (1) z = ;\n#include "no_such.dvh"\n0 <: "after\\n";\n', "after\n0\n", "Cannot open #include file", {},
     {"errors": 2}),
    ("a stray #endif after a broken if",
     'if (1) z = ;\n#endif\n0 <: "after\\n";\n', "after\n0\n", "#endif without corresponding", {},
     {"errors": 2}),
    ("two characters in a character constant after a broken if",
     "if (1) z = ;\n'ab'; 0 <: \"same line\\n\";\n0 <: \"after\\n\";\n", "same line\n0\nafter\n0\n",
     "must contain only one character", {}, {"errors": 2}),
    # A backslash before an if: the if with its else is the broken unit.
    ("a backslash before an if and its else",
     'long n = 5;\n\\ if (n > 3) 0 <: "RAN big\\n";\nelse 0 <: "RAN small\\n";\n0 <: "after\\n";\n',
     "5\nafter\n0\n", "", {}, {"errors": 1, "errors with empty lines": 2}),
    ("a broken unit before a do",
     'long t = 0;\nnosuchname\ndo { t++; } while (t < 4);\n0 <: "after\\n";\n', "0\nafter\n0\n", "", {},
     {"errors": 1}),
]

# Errors inside a string or character constant, in a macro's expansion and in
# a folded expression, held at their own token: the constant ends at its
# closing quote and a bad macro use at its name, so the rest of the line and
# of the input is read as written, and the error is reported once.
ONE_LINE = {"errors": 1, "not": "passed over|Input skipped|Assert failed"}
# A string of 8,192 characters, its lines joined by a backslash at their ends.
OVER_LONG = '"' + "\\\n".join(["s" * 512] * 16) + '"'
HELD_AT_THEIR_TOKEN = [
    ("a bad escape in a string",
     '0 <: "one\\n";\n0 <: "a\\q"; 0 <: "same line\\n";\n0 <: "two\\n";\n', "one\n0\nsame line\n0\ntwo\n0\n",
     r"after backslash in constant\n(.*\n)*\[line \d+\] 0 <: \"a\\q<>\"; 0 <: \"same line", {}, ONE_LINE),
    ("a bad hexadecimal escape in a string",
     '0 <: "one\\n";\n0 <: "\\xZZ"; 0 <: "same line\\n";\n0 <: "two\\n";\n', "one\n0\nsame line\n0\ntwo\n0\n",
     r"Invalid hex character 0x5a", {}, ONE_LINE),
    ("a string of more than 8,191 characters",
     '0 <: "one\\n";\n0 <: ' + OVER_LONG + '; 0 <: "same line\\n";\n0 <: "two\\n";\n',
     "one\n0\nsame line\n0\ntwo\n0\n", "String too long", {}, {"errors": 1, "not": "Input skipped"}),
    ("a bad escape in a character constant",
     "0 <: '\\q'; 0 <: \"same line\\n\";\n0 <: \"two\\n\";\n", "same line\n0\ntwo\n0\n",
     "after backslash in constant", {}, ONE_LINE),
    ("a bad escape in a string inside a procedure",
     'void f() { 0 <: "f\\n";\n  0 <: "a\\q"; 0 <: "x\\n"; }\nvoid g() { 0 <: "g\\n"; }\ng();\n', "g\n",
     "after backslash in constant", {}, {"errors": 1, "passed over": 1, "not": "Input skipped"}),
    ("a recursive macro",
     '#define RA (RB + 1)\n#define RB (RA + 1)\n0 <: RA; 0 <: "same line\\n";\n0 <: "two\\n";\n',
     "same line\n0\ntwo\n0\n", r"too complex \(maybe recursive\?\)\n(.*\n)*\[line \d+\] 0 <: <>RA; 0 <: \"same",
     {}, ONE_LINE),
    ("a recursive macro before the brace that ends a procedure",
     '#define RA (RB + 1)\n#define RB (RA + 1)\nvoid f() { 0 <: "f\\n";\n  0 <: RA; }\n'
     'void g() { 0 <: "g\\n"; }\ng();\n', "g\n", r"\[line \d+\]   0 <: <>RA; }", {},
     {"errors": 1, "passed over": 1, "not": "Input skipped"}),
    ("a division by zero inside 21 parentheses",
     "0 <: " + "(" * 21 + "1 / 0" + ")" * 21 + ';\n0 <: "after\\n";\n', "after\n0\n", "Divide by zero", {},
     ONE_LINE),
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
    # In an #ifdef group each statement runs once it is whole.
    ("#ifdef FOR_QEL\n", ""),
    ("0 <: \"in a group\\n\";\n", "in a group\n0\n"),
    ("0 <: \"still in it\\n\";\n", "still in it\n0\n"),
    ("#endif\n", ""),
    # A line that leaves a string open reads on, as the lexer does; an empty
    # line is part of the string.
    ("0 <: \"open\n", ""),
    ("\n", ""),
    ("string\\n\";\n", "open\n\nstring\n0\n"),
    # A compile error is reported as its line comes; the rest of the unit
    # is passed over as it comes, and the next unit runs.
    ("void broken() {\n", ""),
    ("  0 <: precoius;\n", ""),
    ("}\n", ""),
    ("0 <: \"last\\n\";\n", "last\n0\n"),
    # An empty line inside an #ifdef group ends the unit before it, not the
    # group.
    ("#ifdef FOR_QEL\n", ""),
    ("if (1) 0 <: \"group if\\n\";\n", ""),
    ("\n", "group if\n"),
    ("0 <: \"still in the group\\n\";\n", "still in the group\n0\n"),
    ("#endif\n", ""),
    # An empty line inside a block comment is part of it.
    ("if (1) 0 <: \"before the comment\\n\"; /* a comment\n", ""),
    ("\n", ""),
    ("ends here */ 0 <: \"after the comment\\n\";\n", "before the comment\nafter the comment\n0\n"),
]

BANNER_END = b"\n\n"
PASSED_OVER = re.compile(rb"(Lines \d+ to \d+ passed over|Input skipped to its end \(lines \d+ to \d+\))")
NUMBER = re.compile(rb"^(-?\d+|NIL)$")


def body(out):
    """What follows the banner and the libraries' lines."""
    text = out.split(BANNER_END, 1)[-1]
    return b"".join(l for l in text.splitlines(keepends=True) if not l.startswith(b"Loading user library "))


def program(units, broken=None, error=None, skip=None, blank=False, between=None):
    """The program's text: unit `broken` with error[1] at its place error[0]
    (counted from 0), unit `skip` left out, every other place empty, and
    between[1] (a directive when between[2]) after unit between[0]; with
    blank, an empty line after each unit that ends its line."""
    parts = []
    for k, (text, sep) in enumerate(units):
        if blank and sep == "\n":
            sep = "\n\n"
        if k == skip:
            parts.append(sep)
            continue
        places = iter(range(len(text)))
        parts.append(SLOT.sub(lambda m: error[1] if k == broken and next(places) == error[0] else "", text))
        parts.append(sep)
        if between and k == between[0]:
            parts.append(("" if sep.endswith("\n") or not between[2] else "\n") + between[1] + "\n")
    return "".join(parts)


def write_files(cwd, files):
    for file_name, content in files.items():
        with open(os.path.join(cwd, file_name), "w") as f:
            f.write(content)


def compile_errors(err):
    return err.count(b"Compile Error:")


class Variant:
    """A broken program, with what it is compared with."""

    def __init__(self, name, unit, text, blank_text, reference, strict=True, extra="", deletes=None):
        self.name, self.unit, self.text, self.blank_text = name, unit, text, blank_text
        self.reference, self.strict, self.extra = reference, strict, extra
        # Whether the broken unit would delete keep.txt.
        self.deletes = "cFileDelete" in UNITS[unit][0] if deletes is None else deletes


def variants():
    """Every broken program of the tables."""
    out = []
    for k, (text, _) in enumerate(UNITS):
        for i, m in enumerate(SLOT.finditer(text)):
            for kind, (error, strict) in ERRORS[m.group(0)].items():
                name = f"unit {k + 1} ({text.splitlines()[0][:40]}), place {i + 1}: {kind}"
                out.append(Variant(name, k, program(UNITS, k, (i, error)),
                                   program(UNITS, k, (i, error), blank=True), program(UNITS, skip=k), strict))
    for start, replacement, extra in BROKEN:
        k = next(k for k, (text, _) in enumerate(UNITS) if text.startswith(start))
        units = list(UNITS)
        units[k] = (replacement, UNITS[k][1])
        out.append(Variant(f"unit {k + 1} broken: {replacement.splitlines()[0]}", k, program(units),
                           program(units, blank=True), program(UNITS, skip=k), True, extra))
    for k in range(len(UNITS)):
        for kind, (text, own_line) in BETWEEN.items():
            out.append(Variant(f"after unit {k + 1}: {kind}", k, program(UNITS, between=(k, text, own_line)),
                               program(UNITS, blank=True, between=(k, text, own_line)), program(UNITS),
                               deletes=False))
    return out


def only_in_unit(full, without):
    """The lines that only the unit prints: what the whole program prints
    more often than the program without it (values echoed aside)."""
    more = Counter(full.splitlines()) - Counter(without.splitlines())
    return Counter({line: n for line, n in more.items() if not NUMBER.match(line)})


def run(how, drovan, text, cwd):
    if how == "piped":
        return terminal.piped(drovan, text, cwd)
    return terminal.typed(drovan, text, cwd)


def check(drovan, work, variant, references, full_out):
    """The differences between what a broken program gives and what it must."""
    want_out, want_err = references[variant.reference]
    unique = only_in_unit(full_out, want_out)
    deletes = variant.deletes
    problems = []
    for how, text in (("piped", variant.text), ("typed", variant.text), ("typed with empty lines", variant.blank_text)):
        with tempfile.TemporaryDirectory(dir=work) as cwd:
            keep = os.path.join(cwd, "keep.txt")
            open(keep, "w").close()
            write_files(cwd, FILES)
            try:
                status, out, err = run(how, drovan, text, cwd)
            except subprocess.TimeoutExpired:
                problems.append(f"{how}: hangs")
                continue
            kept = os.path.exists(keep)
        given = body(out)
        ran = Counter(given.splitlines()) & unique
        ran = {line: n for line, n in ran.items() if n > Counter(want_out.splitlines())[line]}
        if ran:
            problems.append(f"{how}: the broken unit ran: {sorted(ran)}\n{given.decode()}")
        if deletes and not kept:
            problems.append(f"{how}: the broken unit deleted keep.txt")
        same = given == want_out and compile_errors(err) == compile_errors(want_err) + 1
        if variant.strict and not same:
            problems.append(f"{how}: standard output\n--- without the unit\n{want_out.decode()}"
                            f"--- given\n{given.decode()}---\nstandard error\n{err.decode()}")
        if not variant.strict and given != want_out and not PASSED_OVER.search(err):
            problems.append(f"{how}: neither the output without the unit nor the lines passed over named\n"
                            f"{given.decode()}---\n{err.decode()}")
        if variant.extra and not re.search(variant.extra.encode(), err):
            problems.append(f"{how}: no {variant.extra!r} on standard error\n{err.decode()}")
        if b"RAN" in given:
            problems.append(f"{how}: the broken unit ran\n{given.decode()}")
        if variant.strict and not variant.extra and b"Input skipped" in err:
            problems.append(f"{how}: standard error\n{err.decode()}")
        if status != (1 if how == "piped" else 0):
            problems.append(f"{how}: status {status}")
    return [f"FAIL: {variant.name}\n" + "\n".join(problems)] if problems else []


def check_program(drovan, work, case):
    """A whole program of PROGRAMS, piped, typed, and typed with empty lines:
    its output (None: any), a pattern of its standard error, its files, and
    how many compile errors it reports, how many lines passed over at most
    and what its standard error must not hold."""
    name, text, want, pattern = case[:4]
    files = case[4] if len(case) > 4 else {}
    options = case[5] if len(case) > 5 else {}
    problems = []
    blank_text = text.replace("\n", "\n\n")
    for how, given_text in (("piped", text), ("typed", text), ("typed with empty lines", blank_text)):
        with tempfile.TemporaryDirectory(dir=work) as cwd:
            keep = os.path.join(cwd, "keep.txt")
            open(keep, "w").close()
            write_files(cwd, files)
            try:
                _, out, err = run(how, drovan, given_text, cwd)
            except subprocess.TimeoutExpired:
                problems.append(f"{how}: hangs")
                continue
            if not os.path.exists(keep):
                problems.append(f"{how}: keep.txt deleted")
        if want is not None and body(out) != want.encode():
            problems.append(f"{how}: standard output\n--- want\n{want}--- given\n{body(out).decode()}---")
        errors = options.get("errors with empty lines" if how == "typed with empty lines" else "errors",
                             options.get("errors"))
        if errors is not None and compile_errors(err) != errors:
            problems.append(f"{how}: {compile_errors(err)} compile errors, not {errors}\n{err.decode()}")
        if len(PASSED_OVER.findall(err)) > options.get("passed over", len(PASSED_OVER.findall(err))):
            problems.append(f"{how}: more than {options['passed over']} lines naming what was passed over\n"
                            f"{err.decode()}")
        if "not" in options and re.search(options["not"].encode(), err):
            problems.append(f"{how}: {options['not']!r} on standard error\n{err.decode()}")
        if b"RAN" in out:
            problems.append(f"{how}: a broken unit ran\n{out.decode()}")
        if pattern and not re.search(pattern.encode(), err):
            problems.append(f"{how}: no {pattern!r} on standard error\n{err.decode()}")
        if b"without corresponding" in err and "without corresponding" not in pattern:
            problems.append(f"{how}: an #ifdef reported without its #endif\n{err.decode()}")
    return [f"FAIL: program: {name}\n" + "\n".join(problems)] if problems else []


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
    if not problems and (body(out) != want or compile_errors(err) != 1 or status):
        problems.append(f"FAIL: typed lines gave status {status}\n{out.decode()}{err.decode()}")
    # The lines are counted as typed, the empty one that ended a unit too.
    if not problems and (b"[line 17]   0 <: precoius;<>" not in err or b"Lines 16 to 18 passed over" not in err):
        problems.append(f"FAIL: typed lines are not counted as typed\n{err.decode()}")
    return problems


def killed_in_a_loop(drovan, work):
    """A piped program that loops for ever has written what the units before
    the loop printed: it is killed once that has come."""
    text = '0 <: "before the loop\\n";\nlong i = 0;\nwhile (1) { i++; }\n'
    with tempfile.TemporaryDirectory(dir=work) as cwd:
        process = subprocess.Popen([drovan, "-nw"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, cwd=cwd)
        process.stdin.write(text.encode("utf-8"))
        process.stdin.close()
        out = b""
        deadline = time.monotonic() + terminal.LIMIT
        with selectors.DefaultSelector() as selector:
            selector.register(process.stdout, selectors.EVENT_READ)
            while b"before the loop\n" not in out:
                left = deadline - time.monotonic()
                if left <= 0 or not selector.select(timeout=left):
                    break
                chunk = os.read(process.stdout.fileno(), 65536)
                if not chunk:
                    break
                out += chunk
        looping = process.poll() is None
        process.kill()
        process.wait()
        process.stdout.close()
    if b"before the loop\n" not in out or not looping:
        return [f"FAIL: a piped program in an endless loop (still running: {looping}) wrote\n{out.decode()}"]
    return []


# ---- Programs generated from the grammar ---------------------------------
#
# Seeded and reproducible: batch b of the generated cases is made from
# random.Random(b). A batch is a run of segments, each a small program of
# its own (its names end in its number) with at most one error planted, so
# that one drovan process checks many cases: the console goes on after each
# broken unit. The batch with its broken units is compared with the batch
# with those units taken out (and no error planted): the same standard
# output, one compile error report more per error, and the same files of
# keep_*.txt left, each unit deleting files of its own.

GEN_BATCHES = 400          # batches in all, shared among the shards
GEN_SEGMENTS = 26          # segments in a batch, one case each
GEN_TYPED_EVERY = 8        # every such batch also typed at a terminal


class Tok:
    """A token of a generated unit: its text, a line end after it, and what
    may be planted at it."""

    def __init__(self, text, nl=False, name=False, operand=False, bracket=None, last_semi=False, kind=None):
        self.text, self.nl, self.name, self.operand = text, nl, name, operand
        # kind: "else" (an else or a do's while), "do-end" or "class-end" (a
        # ";" that ends a do or a class)
        self.bracket, self.kind = bracket, kind


class Gen:
    """Generates the units of one segment from the grammar's statement forms."""

    def __init__(self, rnd, seg):
        self.rnd, self.s, self.n = rnd, seg, 0
        self.files = []

    def uid(self):
        self.n += 1
        return f"{self.s}_{self.n}"

    @staticmethod
    def glob(local):
        """A procedure names a global with "::"."""
        return [Tok("::")] if local else []

    # Expressions: an operand is marked where a "+ (1 / 0)" may follow it.
    def operand(self, out, local):
        r = self.rnd.random()
        if r < 0.3:
            out.append(Tok(str(self.rnd.randint(0, 9)), operand=True))
        elif r < 0.55:
            out += self.glob(local) + [Tok(f"a_{self.s}", name=True, operand=True)]
        elif r < 0.7:
            out += self.glob(local) + [Tok(f"v_{self.s}", name=True), Tok("[", bracket="["),
                                       Tok(str(self.rnd.randint(0, 3))),
                    Tok("]", bracket="]", operand=True)]
        elif r < 0.85:
            name = f"k_{self.uid()}.txt"
            self.files.append(name)
            out += [Tok("cFileDelete"), Tok("(", bracket="("), Tok(f'"{name}"'), Tok(")", bracket=")"),
                    Tok("*"), Tok("0", operand=True)]
        else:
            out.append(Tok("(", bracket="("))
            self.operand(out, local)
            out += [Tok("+"), Tok("1", operand=True), Tok(")", bracket=")", operand=True)]

    def expr(self, out, local):
        self.operand(out, local)
        for _ in range(self.rnd.randint(0, 2)):
            out.append(Tok(self.rnd.choice(["+", "-", "*"])))
            self.operand(out, local)

    def cond(self, out, local):
        self.expr(out, local)
        out.append(Tok(self.rnd.choice([">", "<", "==", "!="])))
        self.expr(out, local)

    def say(self, out):
        out += [Tok("0"), Tok("<:"), Tok(f'"say {self.uid()}\\n"'), Tok(";", nl=True)]

    def simple(self, out, local):
        r = self.rnd.random()
        if r < 0.4:
            self.say(out)
        elif r < 0.6:
            # (an assignment to a global makes a name it does not know)
            out += self.glob(local) + [Tok(f"a_{self.s}"), Tok("=")]
            self.expr(out, local)
            out.append(Tok(";", nl=True))
        elif r < 0.75:
            out += [Tok("0"), Tok("<:")]
            self.expr(out, local)
            out += [Tok("<:"), Tok('"\\n"'), Tok(";", nl=True)]
        else:
            out += self.glob(local) + [Tok(f"v_{self.s}", name=True), Tok("[", bracket="["),
                                       Tok(str(self.rnd.randint(0, 3))), Tok("]", bracket="]"), Tok("=")]
            self.expr(out, local)
            out.append(Tok(";", nl=True))

    def block(self, out, local, depth, counters):
        out.append(Tok("{", bracket="{", nl=True))
        for _ in range(self.rnd.randint(1, 3)):
            self.statement(out, local, depth + 1, counters)
        out.append(Tok("}", bracket="}", nl=True))

    def body(self, out, local, depth, counters):
        if depth >= 2 or self.rnd.random() < 0.4:
            return self.block(out, local, depth, counters) if self.rnd.random() < 0.5 else self.simple(out, local)
        self.statement(out, local, depth + 1, counters)

    # At the top level a name assigned to, as a loop's counter is, is made
    # when it is not known: only a name read is misspelt there.
    def counter(self, local, depth):
        return f"c{depth}" if local else f"c_{self.s}_{depth}"

    def statement(self, out, local, depth, counters=None):
        forms = ["simple", "if", "ifelse", "for", "while", "do", "switch"] + (["try", "return"] if local else [])
        form = self.rnd.choice(forms) if depth < 3 else "simple"
        c = self.counter(local, depth)
        if form == "simple":
            return self.simple(out, local)
        if form in ("if", "ifelse"):
            out += [Tok("if"), Tok("(", bracket="(")]
            self.cond(out, local)
            out.append(Tok(")", bracket=")"))
            self.body(out, local, depth, counters)
            if form == "ifelse":
                out.append(Tok("else", kind="else"))
                self.body(out, local, depth, counters)
            return
        if form == "for":
            out += [Tok("for"), Tok("(", bracket="("), Tok(c, name=local), Tok("="), Tok("0"), Tok(";"),
                    Tok(c, name=True), Tok("<"), Tok("2"), Tok("&&")]
            start = len(out) - 10
            self.cond(out, local)
            out += [Tok(";"), Tok(c, name=local), Tok("++"), Tok(")", bracket=")")]
            # A bracket missing in a for's head: its ")" closes the head
            # before its ";"s, or not, as the grammar cannot tell.
            for t in out[start:]:
                t.bracket = None
            return self.body(out, local, depth, counters)
        if form == "while":
            out += [Tok("while"), Tok("(", bracket="("),
                    Tok(c, name=True), Tok("<"), Tok("2"), Tok(")", bracket=")"), Tok("{", bracket="{", nl=True),
                    Tok(c, name=local), Tok("++"), Tok(";", nl=True)]
            self.statement(out, local, depth + 1, counters)
            out.append(Tok("}", bracket="}", nl=True))
            return
        if form == "do":
            out += [Tok("do"),
                    Tok("{", bracket="{", nl=True), Tok(c, name=local), Tok("++"), Tok(";", nl=True)]
            self.statement(out, local, depth + 1, counters)
            out += [Tok("}", bracket="}"), Tok("while", kind="else"), Tok("(", bracket="("), Tok(c, name=True), Tok("<"),
                    Tok("2"), Tok(")", bracket=")"), Tok(";", nl=True, kind="do-end")]
            return
        if form == "switch":
            out += [Tok("switch"), Tok("(", bracket="(")]
            self.expr(out, local)
            out += [Tok(")", bracket=")"), Tok("{", bracket="{", nl=True)]
            for value in self.rnd.sample(range(0, 10), self.rnd.randint(1, 2)):
                out += [Tok("case"), Tok(str(value)), Tok(":")]
                self.simple(out, local)
                out += [Tok("break"), Tok(";", nl=True)]
            out += [Tok("default"), Tok(":")]
            self.simple(out, local)
            out.append(Tok("}", bracket="}", nl=True))
            return
        if form == "try":
            out += [Tok("try"), Tok("{", bracket="{", nl=True)]
            self.simple(out, local)
            out += [Tok("cError"), Tok("(", bracket="("), Tok('"thrown"'), Tok(")", bracket=")"), Tok(";", nl=True),
                    Tok("}", bracket="}"), Tok("catch"), Tok("e"), Tok("{", bracket="{", nl=True)]
            self.say(out)
            out.append(Tok("}", bracket="}", nl=True))
            return
        out += [Tok("return"), Tok(";", nl=True)]

    def unit(self):
        """A unit: (tokens, kind), kind "stmt", "proc" (with its call after
        it), "class" (with its method and a use) or a group."""
        r = self.rnd.random()
        if r < 0.55:
            out = []
            self.statement(out, False, 0)
            return [(out, "stmt")]
        if r < 0.85:
            name = f"p_{self.uid()}"
            out = [Tok("void"), Tok(name), Tok("(", bracket="("), Tok("long"), Tok("n"), Tok(")", bracket=")"),
                   Tok("{", bracket="{", nl=True)]
            for d in range(3):
                out += [Tok("long"), Tok(f"c{d}"), Tok("="), Tok("0"), Tok(";", nl=True)]
            out += [Tok("cException"), Tok("e"), Tok(";", nl=True)]
            for _ in range(self.rnd.randint(1, 3)):
                self.statement(out, True, 0)
            out.append(Tok("}", bracket="}", nl=True))
            call = [Tok(name, name=True), Tok("(", bracket="("), Tok(f"a_{self.s}", name=True),
                    Tok(")", bracket=")"), Tok(";", nl=True)]
            return [(out, "proc"), (call, "stmt")]
        cls = f"C_{self.uid()}"
        decl = [Tok("class"), Tok(cls), Tok("{", bracket="{", nl=True), Tok("public"), Tok(":"), Tok("long"),
                Tok("f"), Tok(";"), Tok("void"), Tok("show"), Tok("("), Tok(")"), Tok(";", nl=True),
                Tok("}", bracket="}"), Tok(";", nl=True, kind="class-end")]
        method = [Tok("void"), Tok(cls), Tok("::"), Tok("show"), Tok("(", bracket="("), Tok(")", bracket=")"),
                  Tok("{", bracket="{", nl=True)]
        self.say(method)
        method += [Tok("0"), Tok("<:"), Tok("f"), Tok("<:"), Tok('"\\n"'), Tok(";", nl=True),
                   Tok("}", bracket="}", nl=True)]
        use_name = f"u_{self.uid()}"
        use = [Tok("void"), Tok(use_name), Tok("("), Tok(")"), Tok("{", bracket="{", nl=True), Tok(cls), Tok("o"),
               Tok("="), Tok("new"), Tok(cls), Tok("("), Tok(")"), Tok(";", nl=True), Tok("o"), Tok("->"),
               Tok("f"), Tok("="), Tok("::"), Tok(f"a_{self.s}", name=True, operand=True), Tok(";", nl=True), Tok("o"),
               Tok("->"), Tok("show"), Tok("("), Tok(")"), Tok(";", nl=True), Tok("}", bracket="}", nl=True)]
        call = [Tok(use_name, name=True), Tok("(", bracket="("), Tok(")", bracket=")"), Tok(";", nl=True)]
        return [(decl, "class"), (method, "proc"), (use, "proc"), (call, "stmt")]


def render(tokens):
    text = ""
    for t in tokens:
        text += t.text + ("\n" if t.nl else " ")
    return text.rstrip(" \n")


# The kinds of error and how each is planted: at a place before a token
# (any), after an operand, in place of a name, a ";" or a bracket.
TOKEN_ERRORS = {"backslash": "\\", "two characters in a character constant": "'xy'",
                "constant too large": "99999999999", "macro argument count": "PM(1, 2)"}
DIRECTIVE_ERRORS = {"stray #endif": "#endif", "missing #include file": '#include "no_such.dvh"'}
OPERAND_ERRORS = {"divide by zero": "+ (1 / 0)", "modulo zero": "+ (7 % 0)"}
# Errors inside a constant end at its closing quote, a recursive macro's at
# its use: the rest of the line stays input.
TOKEN_ERRORS.update({"bad escape": '"a\\q"', "bad hexadecimal escape": '"\\xZZ"',
                     "bad escape in a character constant": "'\\q'", "recursive macro": "RA"})


class Segment:
    """A segment: its units, each with how it stands after the one before
    (a line end or a space), some in #ifdef groups; the broken ones."""

    def __init__(self, rnd, seg, swallow_ok):
        g = Gen(rnd, seg)
        self.seg = seg
        units = [([Tok(f"long a_{seg} = {rnd.randint(1, 5)};"), Tok(f"long[*] v_{seg} = new long[4];", nl=True)]
                  + [Tok(f"long c_{seg}_{d} = 0;", nl=d == 2) for d in range(4)], "prologue")]
        for _ in range(rnd.randint(1, 3)):
            units += g.unit()
        units.append(([Tok(f'0 <: "-- end of {seg}\\n";', nl=True)], "marker"))
        self.units = units
        self.files = g.files
        # Separators before each unit, and which stand in a group.
        self.sep = ["\n"] + [" " if rnd.random() < 0.2 else "\n" for _ in units[1:]]
        self.group = [False] + [rnd.random() < 0.15 for _ in units[1:-1]] + [False]
        self.plant(rnd, swallow_ok)

    def plant(self, rnd, swallow_ok):
        """Chooses the error: its unit, kind and place; the units it breaks
        and the reports it gives."""
        k = rnd.randrange(1, len(self.units) - 1)
        tokens, kind = self.units[k]
        self.broken_unit, self.swallows = k, False
        self.removed, self.reports = {k}, 1
        self.edit = None  # (unit, index, "before"/"replace"/"after", text)
        choices = ["token"] * 4 + ["directive", "operand", "name", "semi", "semi", "bracket"]
        if swallow_ok and not self.group[k]:
            choices += ["close brace", "quote"]
        while True:
            how = rnd.choice(choices)
            if how == "token":
                self.kind, text = rnd.choice(list(TOKEN_ERRORS.items()))
                i = rnd.randrange(len(tokens))
                # Before an else (or a do's while) the statement is whole
                # without it: its error starts the next unit.
                if tokens[i].kind == "else":
                    continue
                self.edit = (k, i, "before", text)
            elif how == "directive":
                self.kind, text = rnd.choice(list(DIRECTIVE_ERRORS.items()))
                if self.group[k] and "endif" in text:
                    continue
                i = rnd.randrange(len(tokens))
                if tokens[i].kind == "else":
                    continue
                self.edit = (k, i, "before", "\n" + text + "\n")
                if i == 0:
                    self.removed = set()  # a line of its own between units: the unit runs
            elif how == "operand":
                places = [i for i, t in enumerate(tokens) if t.operand]
                if not places:
                    continue
                self.kind, text = rnd.choice(list(OPERAND_ERRORS.items()))
                self.edit = (k, rnd.choice(places), "after", text)
            elif how == "name":
                places = [i for i, t in enumerate(tokens) if t.name]
                if not places:
                    continue
                i = rnd.choice(places)
                self.kind = "misspelt name"
                self.edit = (k, i, "replace", tokens[i].text + "q")
            elif how == "semi":
                places = [i for i, t in enumerate(tokens) if t.text == ";"]
                if not places:
                    continue
                i = rnd.choice(places)
                self.kind = "missing ;"
                self.edit = (k, i, "replace", "")
                if i == len(tokens) - 1:
                    # The statement after it is read with it, or, after a
                    # do's while (...) or a class body, on a line of its own,
                    # as the next unit.
                    own_line = self.sep[k + 1] != " " or self.group[k] or self.group[k + 1]
                    if not (tokens[i].kind in ("do-end", "class-end") and own_line):
                        self.removed.add(k + 1)
            elif how == "bracket":
                places = [i for i, t in enumerate(tokens) if t.bracket in ("(", ")", "[", "]")]
                if not places:
                    continue
                i = rnd.choice(places)
                self.kind = f"missing {tokens[i].bracket}"
                self.edit = (k, i, "replace", "")
            elif how == "close brace":
                places = [i for i, t in enumerate(tokens) if t.bracket == "}"]
                if not places:
                    continue
                i = rnd.choice(places)
                self.kind, self.swallows = "missing }", True
                self.edit = (k, i, "replace", "")
            else:
                places = [i for i, t in enumerate(tokens) if t.text.startswith('"')]
                if not places:
                    continue
                i = rnd.choice(places)
                self.kind, self.swallows = "missing quote", True
                self.edit = (k, i, "replace", tokens[i].text[1:])
            break
        self.place = self.edit[1]
        # The unit after a broken one whose first token is an error of its
        # own: that error is reported for it (a directive's line is a unit of
        # its own, and the unit after it runs).
        self.edit2 = None
        if (not self.swallows and self.removed == {k} and self.kind != "missing ;" and k + 1 < len(self.units) - 1
                and not self.group[k + 1] and rnd.random() < 0.3):
            errors = dict(TOKEN_ERRORS, **{n: "\n" + t + "\n" for n, t in DIRECTIVE_ERRORS.items()})
            name, text = rnd.choice(list(errors.items()))
            self.kind += f", then {name} first in the next unit"
            self.edit2 = (k + 1, 0, "before", text)
            self.reports = 2
            if not text.startswith("\n"):
                self.removed.add(k + 1)

    def text(self, broken):
        """The segment's text: with its error planted (broken), or without
        the units it breaks."""
        parts = []
        for k, (tokens, _) in enumerate(self.units):
            sep = self.sep[k]
            if self.group[k] or (k > 0 and self.group[k - 1]):
                sep = "\n"
            parts.append(sep)
            if not broken and k in self.removed:
                continue
            for edit in (self.edit, self.edit2) if broken else ():
                if not edit or edit[0] != k:
                    continue
                tokens = list(tokens)
                _, i, how, text = edit
                if how == "before":
                    tokens.insert(i, Tok(text))
                elif how == "after":
                    tokens.insert(i + 1, Tok(text))
                else:
                    tokens[i] = Tok(text, nl=tokens[i].nl)
            body = render(tokens)
            if self.group[k]:
                body = (f"#ifdef FOR_QEL\n{body}\n#else\n0 <: \"RAN: a branch not taken\\n\";\n#endif"
                        if k % 2 else f"#ifndef FOR_QEL\n0 <: \"RAN: a branch not taken\\n\";\n#else\n{body}\n#endif")
            parts.append(body)
        return "".join(parts)


class Batch:
    def __init__(self, number, only=None):
        rnd = random.Random(number)
        self.number = number
        self.segments = []
        for s in range(GEN_SEGMENTS):
            seg = number * 100 + s
            self.segments.append(Segment(rnd, seg, swallow_ok=s == GEN_SEGMENTS - 1))
        if only is not None:
            # One segment alone, to name the one that fails.
            self.segments = [self.segments[only]]
        head = 'cSetPref("RunDebugger", FALSE);\n#define PM(a) (a)\n#define RA (RB + 1)\n#define RB (RA + 1)\n'
        self.files = [f for seg in self.segments for f in seg.files]
        last = self.segments[-1]
        self.broken = head + "".join(seg.text(True) for seg in self.segments) + "\n"
        if last.swallows:
            # The rest of the input is the broken unit's: the reference ends
            # before it.
            keep = dict(last.__dict__)
            last.removed = set(range(last.broken_unit, len(last.units)))
            self.reference = head + "".join(seg.text(False) for seg in self.segments) + "\n"
            last.__dict__.update(keep)
        else:
            self.reference = head + "".join(seg.text(False) for seg in self.segments) + "\n"
        self.reports = sum(seg.reports for seg in self.segments)

    def describe(self):
        return "; ".join(f"segment {seg.seg}: {seg.kind} in unit {seg.broken_unit} at token {seg.place}"
                         for seg in self.segments)


def run_keeping(how, drovan, text, cwd, files):
    for name in files:
        open(os.path.join(cwd, name), "w").close()
    status, out, err = run(how, drovan, text, cwd)
    return status, body(out), err, {name for name in files if os.path.exists(os.path.join(cwd, name))}


def check_batch(drovan, work, number, only=None):
    """A generated batch, piped (and typed, for some): its output, its
    reports and the files its broken units leave, against the reference.
    A batch that fails is checked again a segment at a time, to name the
    segments that fail alone."""
    batch = Batch(number, only)
    problems = []
    with tempfile.TemporaryDirectory(dir=work) as cwd:
        try:
            _, want_out, want_err, want_kept = run_keeping("piped", drovan, batch.reference, cwd, batch.files)
        except subprocess.TimeoutExpired:
            return [f"FAIL: generated batch {number}: the reference hangs"]
    hows = ["piped"] + (["typed"] if number % GEN_TYPED_EVERY == 0 else [])
    for how in hows:
        with tempfile.TemporaryDirectory(dir=work) as cwd:
            try:
                status, out, err, kept = run_keeping(how, drovan, batch.broken, cwd, batch.files)
            except subprocess.TimeoutExpired:
                problems.append(f"{how}: hangs")
                continue
        if out != want_out:
            diff = "".join(difflib.unified_diff(want_out.decode().splitlines(True), out.decode().splitlines(True),
                                                "without the broken units", "given", n=2))
            problems.append(f"{how}: standard output\n{diff}")
        if compile_errors(err) != compile_errors(want_err) + batch.reports:
            problems.append(f"{how}: {compile_errors(err)} compile errors, not "
                            f"{compile_errors(want_err)} + {batch.reports}\n{err.decode()}")
        if kept != want_kept:
            problems.append(f"{how}: files deleted {sorted(want_kept - kept)}, kept {sorted(kept - want_kept)}")
        if b"RAN" in out:
            problems.append(f"{how}: a branch not taken ran")
    if not problems:
        return []
    if only is None:
        alone = [p for k in range(GEN_SEGMENTS) for p in check_batch(drovan, work, number, k)]
        if alone:
            return alone
    return [f"FAIL: generated batch {number} ({batch.describe()})\n" + "\n".join(problems)]


def main():
    if len(sys.argv) == 4 and sys.argv[2] == "--batch":
        # One generated batch, to see a failure again: its texts and what it gives.
        batch = Batch(int(sys.argv[3]))
        print(batch.describe())
        with open("broken.dva", "w") as f:
            f.write(batch.broken)
        with open("reference.dva", "w") as f:
            f.write(batch.reference)
        with tempfile.TemporaryDirectory() as work:
            print("\n".join(check_batch(os.path.abspath(sys.argv[1]), work, batch.number)) or "passes")
        return 0
    if len(sys.argv) not in (2, 4):
        sys.exit("usage: console_units.py DROVAN [SHARD COUNT | --batch NUMBER]")
    drovan = os.path.abspath(sys.argv[1])
    shard, count = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) == 4 else (0, 1)
    with tempfile.TemporaryDirectory() as work:
        found = variants()[shard::count]
        programs = (PROGRAMS + HELD_AT_THEIR_TOKEN)[shard::count]
        base = program(UNITS)
        texts = {base} | {v.reference for v in found}
        with ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 2)) as pool:
            def reference(text):
                with tempfile.TemporaryDirectory(dir=work) as cwd:
                    write_files(cwd, FILES)
                    _, out, err = terminal.piped(drovan, text, cwd)
                return text, (body(out), err)
            references = dict(pool.map(reference, texts))
            problems = []
            batches = range(0)
            if references[base][1]:
                problems.append(f"FAIL: the program without errors writes on standard error\n"
                                f"{references[base][1].decode()}")
            full_out = references[base][0]
            for found_problems in pool.map(lambda v: check(drovan, work, v, references, full_out), found):
                problems += found_problems
            for found_problems in pool.map(lambda c: check_program(drovan, work, c), programs):
                problems += found_problems
            batches = range(shard, GEN_BATCHES, count)
            for found_problems in pool.map(lambda b: check_batch(drovan, work, b), batches):
                problems += found_problems
        if shard == 0:
            problems += typed_as_entered(drovan, work)
        if shard == count - 1:
            problems += killed_in_a_loop(drovan, work)
    print("\n".join(problems))
    print(f"{len(found)} broken programs, {len(programs)} programs and {len(batches) * GEN_SEGMENTS} generated "
          f"cases, piped and typed: {len(problems)} failures")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
