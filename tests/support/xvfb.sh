# Sourced by the tests that run a program on Xvfb.
#
# xvfb_reexec SCRIPT "TOOLS" ARGS...: fails unless every tool is installed;
# then, unless this is already the inner run, runs SCRIPT ARGS again under
# a fresh Xvfb server and exits with its status. xvfb-run -a can lose a
# race for a display number with another server starting at the same time:
# the inner run says so with status 3, and it is tried again. The server
# is not reset when its last client leaves: the probe below is one.
xvfb_reexec() {
  script=$1 tools=$2
  shift 2
  for tool in $tools; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed (scripts/deps)" >&2
      exit 1
    fi
  done
  [ -n "${RUN_XVFB_INNER:-}" ] && return 0
  for _ in 1 2 3; do
    RUN_XVFB_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$script" "$@"
    status=$?
    [ "$status" -ne 3 ] && exit "$status"
  done
  echo "no Xvfb server answered" >&2
  exit 1
}

# xvfb_wait_answer: in the inner run, waits up to 5 s for the server to
# answer, so that the program does not open it before it listens; exits
# with status 3, which xvfb_reexec tries again, when it never does.
xvfb_wait_answer() {
  for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  exit 3
}

# xvfb_opened ERRFILE: in the inner run, when the program could not open
# the display the server answered a moment before (its standard error,
# ERRFILE, says so), exits with status 3 so that the run is tried again on
# a fresh server; a program that never opens one fails after three.
xvfb_opened() {
  grep -q "the display cannot be opened" "$1" 2>/dev/null || return 0
  cat "$1" >&2
  exit 3
}

# xvfb_no_x_errors FILE...: fails when a program's standard error (FILE;
# a missing one is skipped) reports an X error, and shows the lines: the
# display layer reports one and goes on, but it is a request the program
# should not have made.
xvfb_no_x_errors() {
  _clean=0
  for _err in "$@"; do
    [ -f "$_err" ] && grep "X error" "$_err" >&2 && _clean=1
  done
  return $_clean
}

# until_true SECONDS COMMAND...: polls the command every 0.1 s; fails when
# it has not succeeded within SECONDS.
until_true() {
  tries=$(($1 * 10))
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# xvfb_window TITLE: the visible windows whose title matches TITLE.
xvfb_window() { xdotool search --onlyvisible --name "$1"; }

# stoppable COMMAND...: runs COMMAND in place of the shell (as exec does),
# with hang-ups ignored, for a program the test will stop (stall, kill
# -STOP). The kernel hangs up the stopped processes of a group that loses
# its last parent outside it, as when the shell that started the test in
# the background ends: the program ended mid-test without a word, and what
# was typed after was lost.
stoppable() {
  trap '' HUP
  exec "$@"
}

# stall PID SECONDS: stops and continues the process until it ends, so that
# it runs as one short of processor time. Start it with stoppable.
stall() {
  while kill -STOP "$1" 2>/dev/null; do
    sleep "$2"
    kill -CONT "$1" 2>/dev/null
    sleep 0.1
  done
}

# has_read PID: the program PID has read what was sent to it: it sleeps,
# twice in a row 0.2 s apart.
has_read() {
  [ "$(cut -d' ' -f3 "/proc/$1/stat")" = S ] && sleep 0.2 && [ "$(cut -d' ' -f3 "/proc/$1/stat")" = S ]
}
