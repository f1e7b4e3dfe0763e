#!/bin/sh
# run_project.sh DROVAN PROJECT.dvp: runs the project traced and without
# windows; its standard output must equal PROJECT.out and its status be 0.
# The lines of the libraries loaded from the home directory's libs folder
# are left out: they name the build's folder.
set -u
drovan=$1
project=$2
expected=${project%.dvp}.out
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$drovan" -nw -tr "$project" </dev/null >"$work/raw" 2>"$work/err"
status=$?
grep -v '^Loading user library ' "$work/raw" >"$work/out"
failed=0
diff -u "$expected" "$work/out" || failed=1
if [ "$status" -ne 0 ]; then
  echo "drovan ended with status $status" >&2
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  cat "$work/err" >&2
fi
exit "$failed"
