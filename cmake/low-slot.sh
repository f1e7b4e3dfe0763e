#!/bin/sh
# The end of a library linked to load low (CMakeLists.txt, drovan_low_library)
# and the place of the next one:
#
#   cmake/low-slot.sh READELF LIBRARY LIMIT [NEXT]
#
# Fails when LIBRARY's segments reach past LIMIT, where something else
# loads. With NEXT, writes there the linker option that puts the next
# library at LIBRARY's end rounded up to 4 MiB, so that a library keeps its
# address while its size changes a little; the file is rewritten only when
# that address changes, and the libraries after it are linked again only
# then.
set -eu
readelf=$1 library=$2 limit=$3 next=${4:-}
end=0
# LOAD lines: Type Offset VirtAddr PhysAddr FileSiz MemSiz Flg Align.
for segment in $("$readelf" -lW "$library" | awk '$1 == "LOAD" { print $3 "+" $6 }'); do
  [ $(($segment)) -gt "$end" ] && end=$(($segment))
done
if [ "$end" -eq 0 ]; then
  echo "low-slot.sh: no loadable segment in $library" >&2
  exit 1
fi
if [ "$end" -gt $((limit)) ]; then
  printf 'low-slot.sh: %s ends at %#x, past %#x where the next part of the low address space begins\n' \
    "$library" "$end" $((limit)) >&2
  exit 1
fi
[ -n "$next" ] || exit 0
slot=$((4 << 20))
option=$(printf -- '-Ttext-segment=%#x' $(((end + slot - 1) / slot * slot)))
[ -f "$next" ] && [ "$(cat "$next")" = "$option" ] && exit 0
echo "$option" >"$next"
