#!/bin/sh
# utf8_names.sh DROVAN: a project named in UTF-8 on the command line, and
# the sources it names in UTF-8, are found; the program's arguments arrive
# as the internal text.
set -u
drovan=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
e=$(printf '\303\251')
i=$(printf '\303\257')
printf 'na%sve.dva\n' "$i" >"caf$e.dvp"
printf 'void main() { 0 <: cArguments[0] <: " " <: strlen(cArguments[0]) <: "\\n"; }\n' >"na${i}ve.dva"
"$drovan" -nw -tr "$work/caf$e.dvp" "h${e}llo" </dev/null >out 2>err
status=$?
failed=0
[ "$status" -eq 0 ] || { echo "status $status"; failed=1; }
grep -q "^h${e}llo 5\$" out || { echo "the program did not run with its argument:"; cat out err; failed=1; }
exit "$failed"
