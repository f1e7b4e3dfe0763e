#!/bin/sh
# run_project.sh DROVAN PROJECT.dvp [ARGUMENT...]: runs the project traced
# and without windows, as a user does (the arguments follow the project: a
# library, or arguments for the program); its standard output must equal
# PROJECT.out, its standard error PROJECT.err (empty when there is none) and
# its status the number in PROJECT.status (0 when there is none). The two
# streams are compared apart: a program's output holds only what it
# printed, the error stream every report. The lines of the libraries loaded
# from the home directory's libs folder are left out, and the project's
# folder is taken out of both streams: they name where the build and the
# checkout lie.
set -u
drovan=$1
project=$2
shift 2
base=${project%.dvp}
dir=$(dirname "$project")/
work=$(mktemp -d) || exit 1
# The project runs in its own folder, where the files it names lie.
cd "$dir" || exit 1
trap 'rm -rf "$work"' EXIT
"$drovan" -nw -tr "$project" "$@" </dev/null >"$work/raw" 2>"$work/rawerr"
status=$?
# The folder as a fixed string: sed would read its dots as patterns.
unfold() { awk -v dir="$dir" '{ while ((i = index($0, dir)) > 0) $0 = substr($0, 1, i - 1) substr($0, i + length(dir)); print }' "$1"; }
unfold "$work/raw" | grep -v '^Loading user library ' >"$work/out"
unfold "$work/rawerr" >"$work/err"
expected_status=0
[ -f "$base.status" ] && expected_status=$(cat "$base.status")
[ -f "$base.err" ] && cp "$base.err" "$work/expected_err" || : >"$work/expected_err"
failed=0
echo "--- standard output" >&2
diff -u "$base.out" "$work/out" >&2 || failed=1
echo "--- standard error" >&2
diff -u "$work/expected_err" "$work/err" >&2 || failed=1
if [ "$status" -ne "$expected_status" ]; then
  echo "drovan ended with status $status, not $expected_status" >&2
  failed=1
fi
exit "$failed"
