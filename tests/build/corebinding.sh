#!/bin/sh
# corebinding.sh LIBRARY: the core binds its own vtables and type_info
# objects at link time (cmake/CoreLinking.cmake), so that loading it looks
# none of them up in its symbol table. Fails when a dynamic relocation of the
# library names one.
set -u
if [ $# -ne 1 ]; then
  echo "usage: $0 LIBRARY" >&2
  exit 2
fi
relocs=$(readelf -rW "$1") || { echo "readelf could not read $1" >&2; exit 2; }
named=$(printf '%s\n' "$relocs" | awk '/R_X86_64_/ && $5 ~ /^_ZT[VIS]/ { print $5 }' | sort -u)
if [ -n "$named" ]; then
  echo "relocations of $1 against vtables or type_info objects:"
  printf '%s\n' "$named" | head -20
  exit 1
fi
echo "$1: no relocation names a vtable or type_info object"
