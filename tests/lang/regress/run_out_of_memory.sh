#!/bin/sh
# run_out_of_memory.sh DROVAN SCRIPT: runs the script typed at the console
# under a small memory limit; it must end with the allocation failure, and
# in time linear in the limit: within 20 seconds of processor time, which,
# unlike the time on the clock, a busy machine does not stretch.
set -u
out=$(ulimit -t 20 && DROVAN_MEM=32 "$1" -nw <"$2" 2>&1)
status=$?
case "$out" in
*"Failed to allocate additional memory"*) exit 0 ;;
esac
printf '%s\n' "$out" | tail -20
# A signal (SIGXCPU, or SIGKILL at the hard limit) ended it: the limit
# on processor time.
[ "$status" -gt 128 ] && echo "the memory was not filled within 20 seconds of processor time" >&2
exit 1
