#!/bin/sh
# Writes cmake/core-startup.order: the core's functions that start-up and the
# small benchmark programs run, the ones seen first first. The link puts them
# together at the front of the core's code, so a run touches a few pages of
# code instead of nearly all of them.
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
for program in empty fib loop strcat hash sort bintrees; do
  valgrind -q --tool=callgrind --demangle=no --dump-instr=no \
    --callgrind-out-file="$work/$program.out" "$host" -nw -tr "$program.dvp" >/dev/null
done
# Function names of libdrovan.so from the profiles (names are given once and
# then referred to by number; "'N" marks a recursion level).
for program in empty fib loop strcat hash sort bintrees; do
  awk '
    /^c?ob=\(/ {
      id = $0; sub(/^c?ob=\(/, "", id); sub(/\).*/, "", id)
      name = $0; if (sub(/^c?ob=\([0-9]+\) /, "", name)) ob[id] = name
      if ($0 ~ /^ob=/) current = ob[id]
      next
    }
    /^c?fn=\(/ {
      id = $0; sub(/^c?fn=\(/, "", id); sub(/\).*/, "", id)
      name = $0; if (sub(/^c?fn=\([0-9]+\) /, "", name)) fn[id] = name
      if ($0 ~ /^fn=/ && current ~ /libdrovan\.so$/) {
        name = fn[id]; sub(/'\''[0-9]+$/, "", name)
        if (name !~ /^0x/) print name
      }
    }' "$work/$program.out"
done | awk '!seen[$0]++' > "$src/cmake/core-startup.order"
wc -l < "$src/cmake/core-startup.order"
