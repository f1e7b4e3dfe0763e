# Writes a program of many definitions, in one of the three languages, for
# the definition rows of bench/run (procs20k, methods5k, globals20k, ...):
#
#   awk -v kind=procs -v n=20000 -v lang=dva -f defs.awk > procs20000.dva
#
# kind   procs: n procedures p<i>(x), each returning x + i;
#        methods: a class declaring n methods m<i>(x), each defined after
#          the class, outside it (Lua and Python: functions set on the
#          class table or class, one by one);
#        globals: n definitions of globals long g<k> = i, over the 200
#          globals that the language's globals area holds: the names come
#          round again every 200 definitions, each time defined anew.
# lang   dva (drovan), lua or py.
#
# Each program then prints the first definition's answer added to the
# last one's, the checksum the three must share.
BEGIN {
  if (kind == "procs") procs()
  else if (kind == "methods") methods()
  else if (kind == "globals") globals()
  else { print "defs.awk: unknown kind " kind > "/dev/stderr"; exit 2 }
  if (lang == "dva") print "void main() {}"
}

function procs(  i) {
  for (i = 0; i < n; i++) {
    if (lang == "dva") printf "long p%d(long x) { return x + %d; }\n", i, i
    else if (lang == "lua") {
      # In functions of 10,000 definitions each: LuaJIT holds at most
      # 65,536 constants in one function, and each name is one.
      if (i % 10000 == 0) print (i ? "end define() end\n" : "") "do local define = function()"
      printf "function p%d(x) return x + %d end\n", i, i
    } else printf "def p%d(x):\n    return x + %d\n", i, i
  }
  if (lang == "lua" && n > 0) print "end define() end"
  if (lang == "dva") printf "0 <: p0(1) + p%d(1) <: \"\\n\";\n", n - 1
  else printf "print(p0(1) + p%d(1))\n", n - 1
}

function methods(  i) {
  if (lang == "dva") {
    print "class cDefs {"
    for (i = 0; i < n; i++) printf "  long m%d(long x);\n", i
    print "};"
    for (i = 0; i < n; i++) printf "long cDefs::m%d(long x) { return x + %d; }\n", i, i
    print "cDefs gDefs = new cDefs();"
    printf "0 <: gDefs.m0(1) + gDefs.m%d(1) <: \"\\n\";\n", n - 1
  } else if (lang == "lua") {
    print "local Defs = {}"
    print "Defs.__index = Defs"
    for (i = 0; i < n; i++) printf "function Defs:m%d(x) return x + %d end\n", i, i
    print "local o = setmetatable({}, Defs)"
    printf "print(o:m0(1) + o:m%d(1))\n", n - 1
  } else {
    print "class Defs:"
    print "    pass"
    for (i = 0; i < n; i++) printf "def m%d(self, x):\n    return x + %d\nDefs.m%d = m%d\n", i, i, i, i
    print "o = Defs()"
    printf "print(o.m0(1) + o.m%d(1))\n", n - 1
  }
}

function globals(  i, names, last) {
  names = n < 200 ? n : 200
  for (i = 0; i < n; i++) {
    if (lang == "dva") printf "long g%d = %d;\n", i % names, i
    else printf "g%d = %d\n", i % names, i
  }
  last = (n - 1) % names
  if (lang == "dva") printf "0 <: g0 + g%d <: \"\\n\";\n", last
  else printf "print(g0 + g%d)\n", last
}
