#!/bin/sh
# run_saved_examples.sh DROVAN EXAMPLES: every console example (a project
# whose first line does not begin "# windows") is compiled at the console
# and saved as a workspace; a fresh drovan given the workspace runs its main,
# which must print what the example's .out file holds, and end with status 0.
set -u
drovan=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$(cd "$2" && pwd)
. "$(dirname "$0")/../support/console.sh"
failed=0
count=0
for project in "$examples"/*.dvp; do
  head -n 1 "$project" | grep -q '^# windows' && continue
  name=$(basename "$project" .dvp)
  source=$(sed -n 2p "$project")
  count=$((count + 1))
  printf '#include "%s"\ncSaveWorkspace("%s", 1);\n' "$examples/$source" "$work/$name.dvw" |
    "$drovan" -nw >"$work/$name.compile" 2>&1
  if [ ! -s "$work/$name.dvw" ]; then
    echo "$name: no workspace was saved" >&2
    cat "$work/$name.compile" >&2
    failed=1
    continue
  fi
  body <"$examples/$name.out" >"$work/$name.expected"
  restores_as "$name.dvw" "$work/$name.expected" || failed=1
done
if [ "$count" -lt 4 ]; then
  echo "only $count console examples found in $examples" >&2
  failed=1
fi
exit "$failed"
