#!/bin/sh
# run_damaged_names.sh DROVAN SCRIPT.dvc: types the script at the console
# (it saves a workspace whose main reaches globals and procedures by
# name), then starts a fresh drovan with the workspace, which must print
# the script's `// expect: ` lines and end with status 0, and with copies
# of it in which one name of the string table is changed into another:
# each must be refused, the reason on standard error and the status not 0.
set -u
drovan=$1
script=$2
. "$(dirname "$0")/../support/console.sh"
expected_of "$script" >"$work/expected"
saves_workspace "$script" "$work/raw" || exit 1
failed=0
restores_as saved.dvw "$work/expected" || failed=1
# The string table follows the end magic; its offset is the i32 at 38.
table=$(od -An -tu4 -j38 -N4 "$work/saved.dvw" | tr -d ' ')
for change in gA:gB gB:gA fA:fB; do
  from=${change%:*}
  to=${change#*:}
  at=$(grep -obUa "$from" "$work/saved.dvw" | awk -F: -v t="$table" '$1 >= t { print $1; exit }')
  if [ -z "$at" ]; then
    echo "no $from in the string table" >&2
    failed=1
    continue
  fi
  cp "$work/saved.dvw" "$work/damaged.dvw"
  printf '%s' "$to" | dd of="$work/damaged.dvw" bs=1 seek="$at" conv=notrunc 2>/dev/null
  (cd "$work" && "$drovan" damaged.dvw </dev/null >out 2>err)
  status=$?
  if [ "$status" -eq 0 ] || ! grep -q "Failed to restore from workspace file damaged.dvw:$" "$work/err" ||
    ! grep -q "^Invalid workspace file: the file is damaged (check sum)$" "$work/err"; then
    echo "$from changed to $to: drovan ended with status $status, printing:" >&2
    cat "$work/out" "$work/err" >&2
    failed=1
  fi
done
exit "$failed"
