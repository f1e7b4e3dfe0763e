#!/bin/sh
# layering.sh SOURCE-ROOT OBJECT...: the objects of libdrovan.so and of the
# platform layers. Fails when an area includes a header of, or references a
# symbol defined by, an area it may not use.
#
# The areas, lowest first. Each may use only the areas in its row; nothing
# here may use rtdrovan (the core reaches it through the table of
# corelang/runtime.h), and the platform layers know nothing of the language.
# A lower layer that must reach a higher one declares a hook the higher one
# installs.
set -u
table='
platform  -
corelang  platform
formats   corelang platform
oracle    formats corelang platform
isource   formats corelang platform
graphics  isource oracle formats corelang platform
wdev      graphics isource oracle formats corelang platform
winenv    wdev graphics isource oracle formats corelang platform
editor    winenv wdev graphics isource oracle formats corelang platform
ui        editor winenv wdev graphics isource oracle formats corelang platform
boxlab    ui editor winenv wdev graphics isource oracle formats corelang platform
top       boxlab ui editor winenv wdev graphics isource oracle formats corelang platform
rtdrovan  top boxlab ui editor winenv wdev graphics isource oracle formats corelang platform
'
if [ $# -lt 2 ]; then
  echo "usage: $0 SOURCE-ROOT OBJECT..." >&2
  exit 2
fi
root=$1
shift
nm=${NM:-nm}
report=$(mktemp) || exit 2
trap 'rm -f "$report"' EXIT

# The area of a source file (by its folder) or of an object (by the folder of
# its source in the build tree); "" for anything else.
area_awk='
  function areaOf(path,   n, i, parts) {
    n = split(path, parts, "/")
    for (i = 1; i < n; i++) {
      if (parts[i] == "platform" || parts[i] ~ /^(dvwin32|lowmem|dvimage|oci|dvregistry|dvautomation)\.dir$/)
        return "platform"
      if (parts[i] == "rtdrovan" || parts[i] == "rtdrovan.dir")
        return "rtdrovan"
      if ((parts[i] == "drovan" || parts[i] == "drovan.dir") && (parts[i + 1] in rank) && i + 1 < n)
        return parts[i + 1]
    }
    return ""
  }
  # The area an include names: its first folder.
  function areaOfInclude(name,   first) {
    first = name
    sub(/\/.*/, "", first)
    if (first ~ /^(win32|lowmem|image|oci|registry|automation)$/ && name ~ /\//)
      return "platform"
    if (name ~ /\// && (first in rank))
      return first
    return ""
  }
  function readTable(text,   lines, n, i, f, k, j) {
    n = split(text, lines, "\n")
    for (i = 1; i <= n; i++) {
      k = split(lines[i], f, " ")
      if (k == 0)
        continue
      rank[f[1]] = 1
      for (j = 2; j <= k; j++)
        allowed[f[1], f[j]] = 1
    }
  }
  function mayUse(from, to) { return from == to || ((from, to) in allowed) }
'

{
  # Includes: every C and C++ file of the areas.
  (cd "$root" && grep -rHn --include='*.cpp' --include='*.h' --include='*.c' --include='*.y' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' drovan rtdrovan platform) | awk -v table="$table" "$area_awk"'
    BEGIN { readTable(table) }
    {
      split($0, f, ":"); file = f[1]; line = f[2]
      name = $0; sub(/^[^"]*"/, "", name); sub(/".*/, "", name)
      from = areaOf(file); to = areaOfInclude(name)
      if (from != "" && to != "" && !mayUse(from, to))
        print "include: " file ":" line " (" from ") includes " name " (" to ")"
    }'

  # Symbols: which area defines each, and who references it.
  { "$nm" -A "$@" || echo "nm: failed"; } | awk -v table="$table" "$area_awk"'
    BEGIN { readTable(table) }
    /^nm: failed$/ { print "nm could not read the objects"; failed = 1; next }
    {
      name = $NF; type = $(NF - 1); file = $1; sub(/:.*/, "", file)
      area = areaOf(file)
      if (area == "")
        next
      if (type ~ /^[TDBRGS]$/)
        owner[name] = area
      else if (type == "U")
        refs[name] = refs[name] " " area "|" file
    }
    END {
      if (failed) exit 2
      for (name in refs) {
        if (!(name in owner))
          continue
        n = split(refs[name], r, " ")
        for (i = 1; i <= n; i++) {
          split(r[i], p, "|")
          if (!mayUse(p[1], owner[name])) {
            file = p[2]; sub(/.*\.dir\//, "", file); sub(/\.o$/, "", file)
            print "symbol: " file " (" p[1] ") uses " name " (" owner[name] ")"
          }
        }
      }
    }'
} >"$report"
status=0
if [ -s "$report" ]; then
  status=1
  c++filt <"$report" | sort
  echo "$(wc -l <"$report") uses of a higher or unrelated area (see the table in $0)"
fi
exit $status
