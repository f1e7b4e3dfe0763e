#!/bin/sh
# run_example.sh DROVAN PROJECT.dvp: runs the project traced and without
# windows, and compares its standard output with PROJECT.out exactly, less
# the lines of the libraries loaded from the home directory's libs folder
# (they name the build's folder, and the examples use none of them).
set -u
drovan=$1
project=$2
expected=${project%.dvp}.out
if [ ! -f "$expected" ]; then
  echo "no expected output $expected" >&2
  exit 1
fi
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$drovan" -nw -tr "$project" </dev/null >"$work/raw" 2>"$work/err"
status=$?
. "$(cd "$(dirname "$0")" && pwd)/check_run.sh"
if [ "$failed" -ne 0 ] && [ -s "$work/err" ]; then
  echo "standard error:" >&2
  cat "$work/err" >&2
fi
exit "$failed"
