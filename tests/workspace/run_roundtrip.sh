#!/bin/sh
# run_roundtrip.sh DROVAN SCRIPT.dvc: types the script at the console (it
# runs main and saves a workspace), then starts a fresh drovan with the
# workspace, which runs main again. Both must print the script's
# `// expect: ` lines, and the second run must end with status 0.
set -u
drovan=$1
script=$2
. "$(dirname "$0")/../support/console.sh"
expected_of "$script" >"$work/expected"
saves_workspace "$script" "$work/raw1" || exit 1
body <"$work/raw1" >"$work/out1"
failed=0
diff -u "$work/expected" "$work/out1" || failed=1
restores_as saved.dvw "$work/expected" || failed=1
exit "$failed"
