#!/usr/bin/env bash
# Fails when a C or C++ file of the project differs from .clang-format.
set -euo pipefail
cd "$1"
files=$(git ls-files '*.cpp' '*.h' '*.c' '*.hpp')
[[ -z "$files" ]] && exit 0
# shellcheck disable=SC2086
if ! clang-format --dry-run -Werror $files; then
  echo "Files above differ from .clang-format; run: git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
  exit 1
fi
