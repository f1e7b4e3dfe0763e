#!/usr/bin/env bash
# tallyhall_areas.sh SOURCE-ROOT [OBJECT...]: fails when a file of tallyhall
# includes a header of an area above its own, or lies outside the areas
# named here. Given tallyhall's objects, it fails too when an object uses a
# symbol that only objects of areas above its own define (a declaration in
# a lower header defined higher up, which no include shows), and when a
# source has no object among those given (a check that sees part of the
# objects passes what it does not see).
# The areas, from the bottom up; each includes only itself and those
# before it:
#
#   base      the records and globals every area shares, the preferences,
#             text helpers, alerts, the control window as the areas below it see it
#   system    launching the browser and media player, links and folders
#   model     the collection, its fields and records, the XML file
#   text      markup, segments, layout, the formatted document
#   forms     the dialog base: modal runs, controls, field texts;
#             the wizards' frame and the ready dialog they share
#   exchange  creating and defining collections, import, export, workbooks
#   list      tab pages, the list grid, the collection window's master
#   dialogs   the collection window's view dialogs, the About dialog
#   entry     data entry, special characters and links, one-field editing
#   backup    backups, restore and copy, the companion-app export
#   print     printing and the printed-report wizard
#   web       the web-site wizard and its pages
#   window    the collection window and its commands
#   app       start-up and the control window
#
# An include, in either form, is resolved as the compiler does: beside the
# including file first (for "..." only), then from the top of tallyhall;
# other headers are not tallyhall's.
# A lower area that must reach a higher one declares a hook the higher one
# installs.
set -euo pipefail
areas=(base system model text forms exchange list dialogs entry backup print web window app)
if (($# < 1)); then
  echo "usage: $0 SOURCE-ROOT [OBJECT...]" >&2
  exit 2
fi
objects=()
for object in "${@:2}"; do
  [[ "$object" == /* ]] && objects+=("$object") || objects+=("$PWD/$object")
done
cd "$1/tallyhall"

declare -A rank
for i in "${!areas[@]}"; do rank[${areas[$i]}]=$i; done

# The path with "." and ".." folded, in REPLY (no subprocess: there are
# thousands of includes).
fold() {
  local IFS=/ part
  local -a out=()
  for part in $1; do
    case $part in
    '' | .) ;;
    ..) if ((${#out[@]})) && [[ ${out[-1]} != .. ]]; then unset 'out[-1]'; else out+=(..); fi ;;
    *) out+=("$part") ;;
    esac
  done
  REPLY="${out[*]}"
}

status=0
fail() {
  echo "$1" >&2
  status=1
}

while IFS= read -r file; do
  area=${file%%/*}
  [[ "$file" == */* && -n "${rank[$area]+x}" ]] || fail "tallyhall/$file: not in one of the areas (${areas[*]})"
done < <(find . -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\n' | sort)

pattern='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*("([^"]+)"|<([^>]+)>)'
while IFS= read -r hit; do
  [[ "$hit" =~ $pattern ]] || continue
  file="${BASH_REMATCH[1]#./}" line="${BASH_REMATCH[2]}" name="${BASH_REMATCH[4]}${BASH_REMATCH[5]}"
  area=${file%%/*}
  [[ -n "${rank[$area]+x}" ]] || continue
  # <name> is looked up on the include path alone, not beside the file.
  if [[ -n "${BASH_REMATCH[4]}" && -f "${file%/*}/$name" ]]; then
    fold "${file%/*}/$name"
  elif [[ -f "$name" ]]; then
    fold "$name"
  else
    continue
  fi
  to=${REPLY%%/*}
  [[ "$REPLY" == */* && -n "${rank[$to]+x}" ]] || continue
  ((rank[$to] <= rank[$area])) && continue
  fail "tallyhall/$file:$line: includes $name of $to/, an area above $area/"
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' . | sort -t: -k1,1 -k2,2n)

((${#objects[@]})) || exit $status

# The objects. The build names the object of <area>/<file> as
# <build>/tallyhall/CMakeFiles/<target>.dir/[./]<area>/<file>.o: its area
# is the folder after the innermost "<target>.dir" (or, for an object laid
# out otherwise, after the innermost "tallyhall") that names one.
#
# A strong definition owns its name; where there is none, the weak ones do
# (inline functions, vtables and the like, which the link binds to any of
# them). A reference is allowed when one of the owners lies in its area or
# below it.
report=$(
  {
    find . -type f -name '*.cpp' -printf 'S %P\n'
    printf 'O %s\n' "${objects[@]}"
    { nm -A "${objects[@]}" || echo "nm: failed"; } | sed 's/^/N /'
  } | awk -v areas="${areas[*]}" '
    function sourceOf(object,   n, i, parts, out) {
      sub(/\.o(bj)?$/, "", object)
      while (gsub(/\/\.\//, "/", object))
        ;
      n = split(object, parts, "/")
      for (i = n - 1; i >= 1; i--)
        if ((parts[i] ~ /\.dir$/ || parts[i] == "tallyhall") && (parts[i + 1] in rank))
          break
      if (i < 1)
        return ""
      out = parts[i + 1]
      for (i += 2; i <= n; i++)
        out = out "/" parts[i]
      return out
    }
    function areaOf(source) { return substr(source, 1, index(source, "/") - 1) }
    BEGIN {
      n = split(areas, list, " ")
      for (i = 1; i <= n; i++)
        rank[list[i]] = i
    }
    $1 == "S" { source[substr($0, 3)] = 1; next }
    $1 == "O" { covered[sourceOf(substr($0, 3))] = 1; next }
    $0 == "N nm: failed" { print "nm could not read the objects"; failed = 1; next }
    {
      line = substr($0, 3)
      file = line; sub(/:.*/, "", file)
      if (!(file in sourceFile))
        sourceFile[file] = sourceOf(file)
      src = sourceFile[file]
      if (src == "")
        next
      area = areaOf(src)
      name = $NF; type = $(NF - 1)
      if (type ~ /^[TDBRGSCi]$/) {
        if (!((name, area) in isStrong))
          strong[name] = strong[name] " " area
        isStrong[name, area] = 1
      } else if (type ~ /^[WVu]$/) {
        if (!((name, area) in isWeak))
          weak[name] = weak[name] " " area
        isWeak[name, area] = 1
      } else if (type ~ /^[Uwv]$/ && !((name, src) in seenRef)) {
        seenRef[name, src] = 1
        refs[name] = refs[name] " " src
      }
    }
    END {
      if (failed)
        exit 2
      for (s in source)
        if (areaOf(s) in rank && !(s in covered))
          print "tallyhall/" s ": has no object among those checked"
      for (name in refs) {
        owners = (name in strong) ? strong[name] : weak[name]
        if (owners == "")
          continue
        k = split(owners, o, " ")
        lowest = o[1]
        for (j = 2; j <= k; j++)
          if (rank[o[j]] < rank[lowest])
            lowest = o[j]
        n = split(refs[name], r, " ")
        for (i = 1; i <= n; i++)
          if (rank[areaOf(r[i])] < rank[lowest])
            print "tallyhall/" r[i] ": uses " name " of " lowest "/, an area above " areaOf(r[i]) "/"
      }
    }' | c++filt | sort
) || {
  echo "the objects could not be read" >&2
  exit 2
}
if [[ -n "$report" ]]; then
  echo "$report" >&2
  status=1
fi
exit $status
