#!/bin/sh
# switches.sh DROVAN TALLYHALL: a call for help, or a switch of no meaning
# that no main takes, prints the usage on standard error and ends with
# status 2 instead of starting the console; --help prints it on standard output, named after
# the program; a run that did not do its job (tallyhall without windows,
# piped console input with a failing statement) ends with a status that
# says so.
set -u
drovan=$1
tallyhall=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "FAILED: $*"; failed=1; }
# run STATUS PROGRAM ARGUMENT...: runs it with a console statement as its
# input; the status must be STATUS.
run() {
  want=$1
  shift
  echo '0 <: "console ran\n";' | "$@" >out 2>err
  status=$?
  [ "$status" -eq "$want" ] || fail "$*: status $status, not $want"
}
has() { grep -q -- "$2" "$1" || { fail "no [$2] in $1 of: $3"; cat "$1"; }; }
lacks() { if grep -q -- "$2" "$1"; then fail "[$2] in $1 of: $3"; fi; }

for sw in -h -help -x --version; do
  run 2 "$drovan" -nw "$sw"
  has err "^Usage: drovan \[switches\]" "$sw"
  has err "^  -db P.dvp " "$sw"
  lacks out "console ran" "$sw"
done
has err "^Unknown switch: --version" "--version"

run 0 "$drovan" --help
has out "^Usage: drovan \[switches\]" "--help"
has out "^  -tr P.dvp " "--help"
run 0 "$tallyhall" --help
has out "^Usage: tallyhall \[switches\]" "tallyhall --help"
run 2 "$tallyhall" -nw -pd"$work/prefs" -h
has err "^Usage: tallyhall " "tallyhall -h"

# The collection manager needs windows: without them it has not run.
"$tallyhall" -nw -pd"$work/prefs" </dev/null >out 2>err
status=$?
[ "$status" -ne 0 ] || fail "tallyhall -nw ended with status 0"
has err "The collection manager needs windows" "tallyhall -nw"
# A program run beside it has done its job all the same.
printf 'stmt.dva\n' >stmt.dvp
printf '0 <: "statement ran\\n";\n' >stmt.dva
"$tallyhall" -nw -pd"$work/prefs" -tr stmt.dvp </dev/null >out 2>err
status=$?
[ "$status" -eq 0 ] || fail "tallyhall -nw -tr ended with status $status"
has out "^statement ran" "tallyhall -nw -tr"

# Piped console input: the status tells whether every statement went through.
piped() {
  want=$1
  printf '%s\n' "$2" | "$drovan" -nw >out 2>err
  status=$?
  [ "$status" -eq "$want" ] || fail "console input [$2]: status $status, not $want"
}
piped 0 '0 <: "fine\n";'
piped 1 'long x = ; long y = ;'
piped 1 'long zero = 0; 0 <: 1 / zero; 0 <: "after\n";'
has out "^after" "a failed statement"
piped 0 'void caught(long zero) { try { 0 <: 1 / zero; } catch e { 0 <: "caught\n"; } } caught(0);'
has out "^caught" "an error caught"
exit "$failed"
