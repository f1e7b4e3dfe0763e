#!/bin/sh
# run_failed_redefinitions.sh DROVAN [VALGRIND]: fifty procedures typed at
# the console ten times over. Each definition after the first fails
# ("Attempt to multiply define function") and puts the first one back, also
# when its compile set off a collection: the input runs to its end, and the
# procedures run as first defined, with their defaults. Given VALGRIND, the
# console runs under it and must read no memory it may not (the collector's
# reads of the stack's undefined words aside).
set -u
drovan=$1
valgrind=${2:-}
. "$(dirname "$0")/../../support/console.sh"
rounds=10
r=0
while [ "$r" -lt "$rounds" ]; do
  i=0
  while [ "$i" -lt 50 ]; do
    echo "long p$i(long n = $i) { long a = n; if (a > 0) a--; else a++; return a; }"
    echo "0;"
    i=$((i + 1))
  done
  r=$((r + 1))
done >"$work/input"
echo '0 <: p0() <: " " <: p49() <: " " <: p7(-3) <: "\n";' >>"$work/input"
failed=0
if [ -n "$valgrind" ]; then
  supp="$(dirname "$0")/../../support/conservative_scan.supp"
  "$valgrind" -q --suppressions="$supp" --error-exitcode=97 "$drovan" -nw <"$work/input" >"$work/out" 2>"$work/err"
  if [ $? -eq 97 ] || grep -q '^==[0-9]*== ' "$work/err"; then
    echo "valgrind found faults:"
    grep -A12 '^==[0-9]*== [A-Z]' "$work/err" | head -n 40
    failed=1
  fi
else
  "$drovan" -nw <"$work/input" >"$work/out" 2>"$work/err"
fi
if grep '^Fatal error' "$work/err"; then
  failed=1
fi
refused=$(grep -c '^Compile Error: Attempt to multiply define function p' "$work/err")
if [ "$refused" -ne $((50 * (rounds - 1))) ]; then
  echo "$refused definitions refused, not $((50 * (rounds - 1)))"
  failed=1
fi
if ! grep -qx '1 48 -2' "$work/out"; then
  echo "the procedures did not give \"1 48 -2\"; standard output ends with:"
  tail -n 3 "$work/out"
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "standard error ends with:"
  tail -n 12 "$work/err"
fi
exit "$failed"
