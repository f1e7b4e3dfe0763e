#!/bin/sh
# verdicts.sh FUZZ: scripts/fuzz counts only the process's own failures.
# Stand-ins for drovan print what a script may make it print (its echoed
# lines, "// expect runtime error:" among them), die by a signal, or report
# as a sanitizer or the fault handler does.
set -u
fuzz=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
# stand NAME BODY: a stand-in drovan that reads its input, then runs BODY.
stand() {
  printf '#!/bin/sh\ncat >/dev/null\n%s\n' "$2" >"$work/$1"
  chmod +x "$work/$1"
}
# expect NAME STATUS FINDINGS: fuzz with that stand-in ends with STATUS and
# reports FINDINGS findings of 4 inputs.
expect() {
  out=$(python3 "$fuzz" -n 4 -j 1 --timeout 20 --drovan "$work/$1" --out "$work/out-$1" 2>&1)
  status=$?
  case "$out" in *"4 inputs, $3 findings"*) ;; *) echo "FAILED $1: $out"; failed=1 ;; esac
  [ "$status" -eq "$2" ] || { echo "FAILED $1: status $status"; failed=1; }
}
stand echoes 'echo "[line 3] <x = 1 / 0;  // expect runtime error: Division by zero>"
echo "runtime error: Division by zero"; echo "Fatal error: Address exception error"; exit 0'
expect echoes 0 0
stand reported 'echo "Fatal error: Out of memory" >&2; exit 1'
expect reported 0 0
stand segv 'kill -SEGV $$'
expect segv 1 4
stand fault 'echo "Fatal error: Address exception error - probably caused by an uninitialized pointer" >&2; exit 1'
expect fault 1 4
stand asan 'echo "==42==ERROR: AddressSanitizer: heap-use-after-free on address 0x1" >&2; exit 1'
expect asan 1 4
stand ubsan 'echo "drovan/corelang/exec.cpp:10:5: runtime error: signed integer overflow" >&2; exit 0'
expect ubsan 1 4
exit "$failed"
