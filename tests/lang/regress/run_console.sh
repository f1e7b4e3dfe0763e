#!/bin/sh
# run_console.sh DROVAN SCRIPT.dvc: types the script at the console
# (`drovan -nw`, each statement's value echoed) and compares what follows
# the banner with the script's `// expect: ` lines.
set -u
drovan=$1
script=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
sed -n 's|.*// expect: ||p' "$script" >"$work/expected"
"$drovan" -nw <"$script" >"$work/raw" 2>&1
# The banner ends at the first empty line; the libraries loaded at start-up
# name the build's folder.
sed '1,/^$/d' "$work/raw" | grep -v '^Loading user library ' >"$work/out"
diff -u "$work/expected" "$work/out"
