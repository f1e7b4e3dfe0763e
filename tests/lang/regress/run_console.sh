#!/bin/sh
# run_console.sh DROVAN SCRIPT.dvc: types the script at the console
# (`drovan -nw`, each statement's value echoed) and compares what follows
# the banner with the script's `// expect: ` lines.
set -u
drovan=$1
script=$2
. "$(dirname "$0")/../../support/console.sh"
expected_of "$script" >"$work/expected"
"$drovan" -nw <"$script" >"$work/raw" 2>&1
body <"$work/raw" >"$work/out"
diff -u "$work/expected" "$work/out"
