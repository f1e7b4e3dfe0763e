# xvfb_example.sh: sourced by the tests that run an example on a private
# Xvfb; brings in tests/support/xvfb.sh.
. "$(dirname "$0")/../support/xvfb.sh"

# example_on_xvfb "TOOLS" ARGS...: the test's start: fails unless xvfb-run
# and TOOLS are installed, runs the test again (with ARGS) under a fresh
# Xvfb, makes its work folder ($work) and waits for the server. On exit
# the program ($pid) is ended and the work folder removed; the test fails
# when the program reported an X error ($work/err).
example_on_xvfb() {
  tools=$1
  shift
  xvfb_reexec "$0" "xvfb-run $tools" "$@"
  work=$(mktemp -d) || exit 1
  pid=
  trap 'status=$?; [ -n "$pid" ] && kill "$pid" 2>/dev/null; xvfb_no_x_errors "$work/err" || status=1
    rm -rf "$work"; exit $status' EXIT
  xvfb_wait_answer
}

# example_output: what the program printed ($work/out and $work/err), on
# standard error.
example_output() {
  echo "standard output:" >&2
  cat "$work/out" >&2
  echo "standard error:" >&2
  cat "$work/err" >&2
}

# Waits up to ten seconds for the file $1 to hold exactly the text $2; the
# script's own fail() says what it held.
holds() {
  for _ in $(seq 100); do
    [ -f "$1" ] && [ "$(cat "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 holds \"$(cat "$1" 2>/dev/null)\", not \"$2\""
}
