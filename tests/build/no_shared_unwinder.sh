#!/bin/sh
# no_shared_unwinder.sh MODULE...: the project's modules take the unwinder
# from libgcc_eh.a (cmake/CoreLinking.cmake), so that a program loads no
# libgcc_s.so.1, whose loading alone cost the empty program 150 KB. Fails
# when a module needs it.
set -u
if [ $# -eq 0 ]; then
  echo "usage: $0 MODULE..." >&2
  exit 2
fi
status=0
for module in "$@"; do
  needed=$(readelf -dW "$module") || { echo "readelf could not read $module" >&2; exit 2; }
  if printf '%s\n' "$needed" | grep -q 'NEEDED.*libgcc_s'; then
    echo "$module needs libgcc_s.so.1"
    status=1
  fi
done
[ $status -eq 0 ] && echo "no module needs libgcc_s.so.1"
exit $status
