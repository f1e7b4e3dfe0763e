#!/usr/bin/env bash
# Fails when a compiled library (latticore, zolmutil, tallyhall) includes a
# header of the core or the platform that is not part of the public
# interface (drovan/public/drovan) or of the platform's (platform/public,
# whose headers are not found under platform/ by their names).
set -euo pipefail
cd "$1"
status=0
pattern='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
for lib in latticore zolmutil tallyhall; do
  [[ -d "$lib" ]] || continue
  while IFS= read -r hit; do
    [[ "$hit" =~ $pattern ]] || continue
    file="${BASH_REMATCH[1]}" line="${BASH_REMATCH[2]}" name="${BASH_REMATCH[3]}"
    if [[ "$name" == drovan/* ]]; then
      [[ -f "drovan/public/$name" ]] && continue
    elif [[ "$name" == ../* ]]; then
      target=$(realpath -m "$(dirname "$file")/$name")
      [[ "$target" == "$PWD/$lib/"* ]] && continue
    elif [[ ! -e "drovan/$name" && ! -e "platform/$name" ]]; then
      continue
    fi
    echo "$file:$line: includes $name, which is not part of the public interface" >&2
    status=1
  done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' '^[[:space:]]*#[[:space:]]*include' "$lib")
done
exit $status
