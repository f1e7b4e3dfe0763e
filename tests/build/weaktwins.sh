#!/bin/sh
# weaktwins.sh OBJECT...: the objects of one library. Fails when a symbol is
# defined weakly in one object and strongly in another, or is referenced
# weakly in one object and defined in another. Either way the weak form is
# dead: the library always carries its owner, and a stand-in left behind
# drifts from it unseen. Stand-ins belong only to owners not built yet.
set -u
if [ $# -eq 0 ]; then
  echo "usage: $0 OBJECT..." >&2
  exit 2
fi
nm=${NM:-nm}
report=$(mktemp) || exit 2
trap 'rm -f "$report"' EXIT
{ "$nm" -A "$@" || echo "nm: failed"; } | awk '
  # nm -A: "file:address type name" for definitions, "file: type name" (or
  # "file:  type name") for references.
  /^nm: failed$/ { print "nm could not read the objects"; failed = 1; next }
  {
    name = $NF; type = $(NF - 1); file = $1; sub(/:.*/, "", file)
    if (type ~ /^[WV]$/) weakdef[name] = weakdef[name] " " file
    else if (type ~ /^[wv]$/) weakref[name] = weakref[name] " " file
    else if (type ~ /^[TDBRGS]$/) strong[name] = strong[name] " " file
    if (type ~ /^[TDBRGSWV]$/) defined[name] = 1
  }
  END {
    if (failed) exit 2
    bad = 0
    for (name in weakdef) if (name in strong) {
      print "weak definition with a strong twin: " name "\n  weak in:" weakdef[name] "\n  strong in:" strong[name]
      bad = 1
    }
    for (name in weakref) if (name in defined) {
      print "weak reference to a symbol the library defines: " name "\n  referenced in:" weakref[name]
      bad = 1
    }
    exit bad
  }' >"$report"
status=$?
c++filt <"$report"
exit $status
