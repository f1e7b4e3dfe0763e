#!/bin/sh
# layering.sh SOURCE-ROOT OBJECT...: every object of libdrovan.so, of the
# platform layers and of their modules. Fails when an area includes a header
# of, or references a symbol defined by, an area it may not use, and when a
# source file of an area has no object among those given (a check that sees
# part of the objects passes what it does not see).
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
# The public headers (drovan/public/drovan) and the area each declares: one
# who includes it uses that area. A public header includes only other
# public headers and the platform's interface (platform/public), except
# those marked "wraps", which still bring in internal headers of the core
# (their areas count too). None includes a private header of the platform,
# and the platform's interface includes only itself.
public='
values.h        corelang
arrays.h        corelang
callup.h        corelang
errors.h        corelang
registration.h  corelang
system.h        corelang
messages.h      corelang
prefs.h         corelang
texttrim.h      corelang
dates.h         formats
formats.h       formats
ole.h           formats
files.h         isource
graphics.h      graphics
ports.h         wdev
platform.h      platform
toolkit.h       winenv
controls.h      winenv
events.h        winenv
windows.h       ui
editor.h        editor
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

# Paths are split at "/". The area of a source file is its folder: a
# drovan/<area> folder, rtdrovan or platform. An object's path names its
# source as <build>/<folder>/CMakeFiles/<target>.dir/<file>.o, which
# sourceOf turns back into <build>/<folder>/<file>. The innermost match
# wins, so the folders above the checkout or the build tree do not count.
area_awk='
  function areaOf(path,   n, i, parts) {
    n = split(path, parts, "/")
    for (i = n - 1; i >= 1; i--) {
      if (parts[i] == "platform" || parts[i] == "rtdrovan")
        return parts[i]
      if (parts[i] == "drovan" && (parts[i + 1] in rank) && i + 1 < n)
        return parts[i + 1]
    }
    return ""
  }
  function sourceOf(object,   at, dir, rest) {
    at = index(object, "/CMakeFiles/")
    if (at == 0)
      return object
    dir = substr(object, 1, at)
    rest = substr(object, at + length("/CMakeFiles/"))
    sub(/^[^\/]*\.dir\//, "", rest)
    sub(/\.o(bj)?$/, "", rest)
    rest = dir rest
    while (gsub(/\/\.\//, "/", rest))
      ;
    return rest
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
  # Includes: every C and C++ file of the areas, in either form. An include
  # is looked up as the compiler does: beside the including file (for "..."
  # only), then in the include folders of the core (the top, drovan/,
  # platform/, the platform's interface, the public interface). A public
  # header counts as the area it declares and every area it brings in.
  (cd "$root" && find drovan rtdrovan platform -type f | sed 's/^/F /' &&
    grep -rHn --include='*.cpp' --include='*.h' --include='*.c' --include='*.y' \
      '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' drovan rtdrovan platform | sed 's/^/I /') |
    awk -v table="$table" -v public="$public" "$area_awk"'
    function normal(path,   n, i, parts, out, k, kept) {
      n = split(path, parts, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "." || parts[i] == "")
          continue
        if (parts[i] == ".." && k > 0 && kept[k] != "..") {
          k--
          continue
        }
        kept[++k] = parts[i]
      }
      out = ""
      for (i = 1; i <= k; i++)
        out = out (i > 1 ? "/" : "") kept[i]
      return out
    }
    function resolve(from, name, angle,   dir, n, i, roots, candidate) {
      dir = from
      sub(/[^\/]*$/, "", dir)
      candidate = normal(dir name)
      if (!angle && candidate in files)
        return candidate
      n = split(" drovan/ platform/ platform/public/ drovan/public/", roots, " ")
      for (i = 1; i <= n; i++) {
        candidate = normal(roots[i] name)
        if (candidate in files)
          return candidate
      }
      return ""
    }
    function isPublic(path) { return path ~ /^drovan\/public\// }
    function isPlatformPublic(path) { return path ~ /^platform\/public\// }
    # The areas a header brings in: its own, or for a public header the
    # areas of what it includes, through other public headers too.
    function areasOf(path,   i, n, a, out, seen, list, k) {
      if (!isPublic(path))
        return areaOf(path)
      if (path in publicAreas)
        return publicAreas[path]
      publicAreas[path] = ""
      out = ""
      if (path in declares) {
        out = " " declares[path]
        seenArea[path, declares[path]] = 1
      }
      n = edgeCount[path]
      for (i = 1; i <= n; i++) {
        k = split(areasOf(edge[path, i]), list, " ")
        for (a = 1; a <= k; a++)
          if (list[a] != "" && !((path, list[a]) in seenArea)) {
            seenArea[path, list[a]] = 1
            out = out " " list[a]
          }
      }
      publicAreas[path] = out
      return out
    }
    BEGIN {
      readTable(table)
      n = split(public, lines, "\n")
      for (i = 1; i <= n; i++)
        if (split(lines[i], f, " ") >= 2) {
          declares["drovan/public/drovan/" f[1]] = f[2]
          if (f[3] == "wraps")
            wraps["drovan/public/drovan/" f[1]] = 1
        }
    }
    $1 == "F" {
      path = substr($0, 3)
      files[path] = 1
      if (isPublic(path) && path ~ /\.h$/ && !(path in declares))
        print "public: " path " declares no area (add it to the public table)"
      next
    }
    $1 == "I" {
      line = substr($0, 3)
      split(line, f, ":")
      # Both forms: <name> skips the folder of the including file, as the
      # compiler does, and is looked up in the include folders alone.
      name = line; sub(/^[^#]*#[ \t]*include[ \t]*/, "", name)
      angle = substr(name, 1, 1) == "<"
      name = substr(name, 2); sub(angle ? ">.*" : "\".*", "", name)
      n = ++includes
      incFile[n] = f[1]; incLine[n] = f[2]; incName[n] = name; incAngle[n] = angle
    }
    END {
      for (n = 1; n <= includes; n++) {
        target = resolve(incFile[n], incName[n], incAngle[n])
        incTarget[n] = target
        if (target != "" && isPublic(incFile[n])) {
          edge[incFile[n], ++edgeCount[incFile[n]]] = target
          if (areaOf(target) == "platform" && !isPlatformPublic(target))
            print "public: " incFile[n] ":" incLine[n] " includes " incName[n] ", a private header of the platform"
          else if (!isPublic(target) && !isPlatformPublic(target) && !(incFile[n] in wraps))
            print "public: " incFile[n] ":" incLine[n] " includes " incName[n] ", an internal header"
        }
        if (target != "" && isPlatformPublic(incFile[n]) && !isPlatformPublic(target))
          print "public: " incFile[n] ":" incLine[n] " includes " incName[n] ", outside the platform interface"
      }
      for (n = 1; n <= includes; n++) {
        from = areaOf(incFile[n])
        if (from == "" || incTarget[n] == "")
          continue
        k = split(areasOf(incTarget[n]), list, " ")
        for (a = 1; a <= k; a++)
          if (!mayUse(from, list[a])) {
            print "include: " incFile[n] ":" incLine[n] " (" from ") includes " incName[n] " (" list[a] ")"
            break
          }
      }
    }'

  # Objects: each source file of an area must have one among those given.
  (cd "$root" && find drovan rtdrovan platform -type f \( -name '*.cpp' -o -name '*.c' \) | sed 's/^/S /'
    for object in "$@"; do echo "O $object"; done) | awk -v table="$table" "$area_awk"'
    BEGIN { readTable(table) }
    $1 == "S" { source[substr($0, 3)] = 1; next }
    $1 == "O" {
      path = sourceOf(substr($0, 3))
      # Every tail of the path: the object covers the source it ends with.
      while (path != "") {
        covered[path] = 1
        if (!sub(/^[^\/]*\//, "", path))
          break
      }
    }
    END {
      for (s in source)
        if (areaOf(s) != "" && !(s in covered))
          print "object: " s " (" areaOf(s) ") has no object among those checked"
    }'

  # Symbols: which areas define each, and who references it. A strong
  # definition owns its name; where there is none, the weak ones do (weak
  # defaults, inline functions and the like, which the link binds to any of
  # them). A reference is allowed when its area may use one of the owners.
  { "$nm" -A "$@" || echo "nm: failed"; } | awk -v table="$table" "$area_awk"'
    BEGIN { readTable(table) }
    /^nm: failed$/ { print "nm could not read the objects"; failed = 1; next }
    {
      name = $NF; type = $(NF - 1); file = $1; sub(/:.*/, "", file)
      area = areaOf(sourceOf(file))
      if (area == "")
        next
      if (type ~ /^[TDBRGSCi]$/) {
        if (!((name, area) in isStrong))
          strong[name] = strong[name] " " area
        isStrong[name, area] = 1
      } else if (type ~ /^[WVu]$/) {
        if (!((name, area) in isWeak))
          weak[name] = weak[name] " " area
        isWeak[name, area] = 1
      } else if (type ~ /^[Uwv]$/)
        refs[name] = refs[name] " " area "|" file
    }
    END {
      if (failed) exit 2
      for (name in refs) {
        owners = (name in strong) ? strong[name] : weak[name]
        if (owners == "")
          continue
        k = split(owners, o, " ")
        n = split(refs[name], r, " ")
        for (i = 1; i <= n; i++) {
          split(r[i], p, "|")
          ok = 0
          for (j = 1; j <= k; j++)
            if (mayUse(p[1], o[j]))
              ok = 1
          if (!ok) {
            file = p[2]; sub(/.*\.dir\//, "", file); sub(/\.o$/, "", file)
            print "symbol: " file " (" p[1] ") uses " name " (" substr(owners, 2) ")"
          }
        }
      }
    }'
} >"$report"
status=0
if [ -s "$report" ]; then
  status=1
  c++filt <"$report" | sort
  echo "$(wc -l <"$report") uses of a higher or unrelated area, or sources unchecked (see the table in $0)"
fi
exit $status
