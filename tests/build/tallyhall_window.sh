#!/usr/bin/env bash
# tallyhall_window.sh SOURCE-ROOT: fails when a file of tallyhall outside
# window/ and app/ includes a header of window/ (directly or through a
# relative path). The collection window sits above the areas that make its
# dialogs, data entry, exchanges, backups and reports; what they need of it
# reaches them through CollectionMaster (list/) or lives below (system/).
set -euo pipefail
cd "$1/tallyhall"
status=0
pattern='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS= read -r hit; do
  [[ "$hit" =~ $pattern ]] || continue
  file="${BASH_REMATCH[1]#./}" line="${BASH_REMATCH[2]}" name="${BASH_REMATCH[3]}"
  case "$file" in window/* | app/*) continue ;; esac
  [[ "$name" == *window/* ]] || continue
  target=$(realpath -m --relative-to="$PWD" "$(dirname "$file")/$name")
  [[ "$name" == window/* || "$target" == window/* ]] || continue
  echo "tallyhall/$file:$line: includes $name, a header of the collection window above it" >&2
  status=1
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' .)
exit $status
