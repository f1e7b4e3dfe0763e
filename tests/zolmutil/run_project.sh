#!/bin/sh
# run_project.sh DROVAN PROJECT.dvp CALLTEST: runs the project traced and
# without windows, with registry.txt of this folder in a preferences folder
# of its own and the test library named by DROVAN_CALLTEST, and compares its
# standard output with PROJECT.out. The library's load line names the
# build's folder, so only its part from HOME/ on is compared.
set -u
drovan=$1
project=$2
here=$(dirname "$project")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/prefs"
cp "$here/registry.txt" "$work/prefs/registry.txt"
DROVAN_CALLTEST=$3 "$drovan" -nw -pd"$work/prefs" -tr "$project" </dev/null >"$work/raw" 2>"$work/err"
status=$?
sed 's|^Loading user library .*/HOME/|Loading user library HOME/|' "$work/raw" >"$work/out"
failed=0
if ! diff -u "${project%.dvp}.out" "$work/out"; then
  failed=1
fi
if [ "$status" -ne 0 ]; then
  echo "drovan ended with status $status" >&2
  failed=1
fi
if [ "$failed" -ne 0 ] && [ -s "$work/err" ]; then
  echo "standard error:" >&2
  cat "$work/err" >&2
fi
exit "$failed"
