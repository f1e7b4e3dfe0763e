#!/bin/sh
# run_out_of_memory.sh DROVAN SCRIPT: runs the script typed at the console
# under a small memory limit; it must end with the allocation failure (its
# time is bounded by the test's timeout).
set -u
out=$(DROVAN_MEM=32 "$1" -nw <"$2" 2>&1)
case "$out" in
*"Failed to allocate additional memory"*) exit 0 ;;
esac
printf '%s\n' "$out" | tail -20
exit 1
