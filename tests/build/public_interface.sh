#!/usr/bin/env bash
# Fails when a compiled library (each one the top CMakeLists.txt builds in
# its `foreach(lib ...)` list: latticore, zolmutil, tallyhall) includes a
# header of the core or the platform that is not part of the public
# interface (drovan/public/drovan). The platform's own interface
# (platform/public) is reached only through drovan/platform.h, so that a
# library names one interface and the core decides what of the platform it
# offers.
set -euo pipefail
cd "$1"
status=0
pattern='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
read -ra libs < <(sed -n 's/^foreach(lib \(.*\))$/\1/p' CMakeLists.txt)
if ((${#libs[@]} == 0)); then
  echo "no foreach(lib ...) list of libraries in CMakeLists.txt" >&2
  exit 2
fi
for lib in "${libs[@]}"; do
  [[ -d "$lib" ]] || continue
  while IFS= read -r hit; do
    [[ "$hit" =~ $pattern ]] || continue
    file="${BASH_REMATCH[1]}" line="${BASH_REMATCH[2]}" name="${BASH_REMATCH[3]}"
    if [[ "$name" == drovan/* ]]; then
      [[ -f "drovan/public/$name" ]] && continue
    elif [[ "$name" == ../* ]]; then
      target=$(realpath -m "$(dirname "$file")/$name")
      [[ "$target" == "$PWD/$lib/"* ]] && continue
    elif [[ -e "platform/public/$name" ]]; then
      echo "$file:$line: includes $name from the platform directly; use drovan/platform.h" >&2
      status=1
      continue
    elif [[ ! -e "drovan/$name" && ! -e "platform/$name" ]]; then
      continue
    fi
    echo "$file:$line: includes $name, which is not part of the public interface" >&2
    status=1
  done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' '^[[:space:]]*#[[:space:]]*include' "$lib")
done
exit $status
