#!/bin/sh
# run_host.sh HOST PROJECT.dvp: runs the project traced and without windows
# with the application's host (which loads the libraries of its own home)
# and a preferences folder of its own, and compares its standard output
# with PROJECT.out. Load lines are compared from HOME/ on.
set -u
host=$1
project=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$host" -nw -pd"$work" -tr "$project" </dev/null >"$work/raw" 2>"$work/err"
status=$?
sed 's|^Loading user library .*/HOME/|Loading user library HOME/|' "$work/raw" >"$work/out"
failed=0
if ! diff -u "${project%.dvp}.out" "$work/out"; then
  failed=1
fi
if [ "$status" -ne 0 ]; then
  echo "the host ended with status $status" >&2
  failed=1
fi
if [ "$failed" -ne 0 ] && [ -s "$work/err" ]; then
  echo "standard error:" >&2
  cat "$work/err" >&2
fi
exit "$failed"
