#!/bin/sh
# Writes cmake/core-startup.order: the sections of the core's functions that
# start-up and the small benchmark programs run, the ones seen first first. The link puts them
# together at the front of the core's code, so a run touches a few pages of
# code instead of nearly all of them. cmake/latticore-startup.order and
# cmake/zolmutil-startup.order do the same for the libraries loaded at start.
#
#   cmake/startup-order.sh [build dir]      (needs valgrind; default build/)
#
# Run it again after large changes to the core; a name that no longer exists
# is only skipped by the link.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
host=$build/bin/drovan
[ -x "$host" ] || { echo "no $host: build the host first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$src/bench/lang"
programs="empty fib loop strcat hash sort bintrees"
# Three at a time: the machine is shared.
export host work
printf '%s\n' $programs | xargs -P 3 -I{} sh -c 'valgrind -q --tool=callgrind --demangle=no --dump-instr=no \
  --callgrind-out-file="$work/{}.out" "$host" -nw -tr "{}.dvp" >/dev/null'
for program in $programs; do
  [ -s "$work/$program.out" ] || { echo "no profile of $program" >&2; exit 1; }
done
# order_for LIBRARY OUTPUT OBJECT_DIR...: writes OUTPUT, the sections of
# LIBRARY's functions that the profiles name, the ones seen first first.
order_for() {
  lib=$1 out=$2
  shift 2
  # Every function the profiles name (a name is given once and then referred
  # to by number; "'N" marks a recursion level), kept when the library
  # defines it: the profiler does not always know which object the code of
  # the library's first section belongs to.
  nm --defined-only "$lib" | awk '$2 ~ /^[tTwW]$/ { print $3 }' > "$work/defined"
  for program in $programs; do
    awk '
      /^c?fn=\(/ {
        id = $0; sub(/^c?fn=\(/, "", id); sub(/\).*/, "", id)
        name = $0; if (sub(/^c?fn=\([0-9]+\) /, "", name)) fn[id] = name
        if ($0 ~ /^fn=/) { name = fn[id]; sub(/'\''[0-9]+$/, "", name); print name }
      }' "$work/$program.out"
  done | awk 'NR == FNR { defined[$0] = 1; next } defined[$0] && !seen[$0]++' "$work/defined" - \
    > "$work/names"
  # The link places sections, so each name becomes its function's section:
  # where identical functions were folded, a name lives in another's section.
  find "$@" -name '*.o' |
    xargs objdump -t "$($cxx -print-file-name=libsupc++.a)" "$($cxx -print-file-name=libstdc++.a)" |
    awk '$NF !~ /^\./ { for (i = 1; i < NF; i++) if ($i ~ /^\.text\./) { print $NF, substr($i, 7); break } }' \
    > "$work/sections"
  awk 'NR == FNR { if (!($1 in section)) section[$1] = $2; next }
       { name = ($0 in section) ? section[$0] : $0 } !seen[name]++ { print name }' \
    "$work/sections" "$work/names" > "$out"
  echo "$(wc -l < "$out") $out"
}
cxx=${CXX:-c++}
order_for "$build/bin/libdrovan.so" "$src/cmake/core-startup.order" "$build/drovan" "$build/rtdrovan" \
  "$build/platform"
# The compiled libraries that the core loads at every start run their
# registration there: their links place it the same way.
for lib in latticore zolmutil; do
  [ -f "$build/bin/HOME/libs/$lib.so" ] || continue
  order_for "$build/bin/HOME/libs/$lib.so" "$src/cmake/$lib-startup.order" "$build/$lib"
done
