#!/bin/sh
# run_example.sh TOP
#
# scripts/run EXAMPLE runs the example named, through its example step
# scripts/example (the build itself is left to the suite's build): hello,
# however it is named, prints its .out; gridedit, which needs windows,
# runs with them, here on the headless display played by its steps; a
# name that is no example is refused before anything is built or made.
set -u
top=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "$*" >&2
  cat "$work/err" >&2
  failed=1
}
for name in hello examples/hello examples/hello.dvp "$top/examples/hello.dvp"; do
  (cd "$top" && env -u DISPLAY -u WAYLAND_DISPLAY -u DROVAN_DISPLAY -u DROVAN_INPUT timeout 60 \
    scripts/example "$name" </dev/null >"$work/raw" 2>"$work/err")
  status=$?
  grep -v '^Loading user library ' "$work/raw" >"$work/out"
  [ "$status" -eq 0 ] && diff -u "$top/examples/hello.out" "$work/out" ||
    fail "scripts/example $name ended with status $status or printed other than hello.out"
done
cp "$top/tests/examples/steps/gridedit.steps" "$work/"
(cd "$top" && env -u DISPLAY -u WAYLAND_DISPLAY DROVAN_DISPLAY=headless DROVAN_INPUT="$work/gridedit.steps" \
  timeout 60 scripts/example examples/gridedit </dev/null >"$work/raw" 2>"$work/err")
status=$?
grep -v '^Loading user library ' "$work/raw" >"$work/out"
[ "$status" -eq 0 ] && diff -u "$top/examples/gridedit.out" "$work/out" ||
  fail "scripts/example examples/gridedit ended with status $status or printed other than gridedit.out"
# Refused at once: status 2, the reason, and nothing made where it ran.
for args in nosuch examples/collection ../examples/hello "hello greet"; do
  # shellcheck disable=SC2086
  (cd "$work" && timeout 20 "$top/scripts/run" $args </dev/null >"$work/out" 2>"$work/err")
  status=$?
  [ "$status" -eq 2 ] && grep -q "no example named\|usage: scripts/run" "$work/err" ||
    fail "scripts/run $args ended with status $status, not 2 with the reason"
  [ ! -e "$work/nosuch" ] && [ ! -e "$work/examples" ] || fail "scripts/run $args made a folder"
done
exit "$failed"
