# journey_lib.sh: sourced by a journey script, called as
#   JOURNEY.sh HOST TOP
# HOST is build/app/tallyhall, TOP the top of the checkout. The journey
# gets a fresh user folder ($user) holding a copy of the sample collection
# and preferences naming it current, as scripts/app makes them; `play`
# runs the application there as scripts/app does without a display, with
# the display checks on, driven by the journey's steps (the steps take a
# picture after each step). With DROVAN_JOURNEY_PICTURES=DIR the pictures
# are kept in DIR/<journey>/ to be looked at.
set -u
host=$1 top=$2
here=$(cd "$(dirname "$0")" && pwd)
journey=$(basename "$0" .sh)
work=$(mktemp -d "${TMPDIR:-/tmp}/journey-$journey.$$.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
user=$work/user
mkdir -p "$user/collection"
cp "$top/examples/collection/Coins.xml" "$user/collection/"
printf 'CM_COLLECTION : "Coins|%s"\n' "$user/collection/Coins.xml" >"$user/prefs.dvl"
failed=0

fail() {
  echo "$journey: $*" >&2
  failed=1
}

# The application's arguments after -pd (a journey may set them, as
# "-TDQ=<mount point>").
arguments=()

# play STEPS [FOLDER]: runs the application on the steps file of the
# journey's folder (or FOLDER), with @WORK@ replaced by the scratch folder,
# from the scratch folder. It must end by itself with status 0 and without a failed check
# or assertion.
play() {
  sed "s|@WORK@|$work|g" "${2:-$here}/$1" >"$user/$1"
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY DROVAN_DISPLAY=headless DROVAN_CHECKS="${ROAD_CHECKS-all}" \
    DROVAN_INPUT="$user/$1" "$host" -pd"$user" "${arguments[@]}" </dev/null >"$work/out" 2>"$work/err")
  local status=$?
  if [ -n "${DROVAN_JOURNEY_PICTURES:-}" ]; then
    mkdir -p "$DROVAN_JOURNEY_PICTURES/$journey"
    cp "$user"/*.png "$DROVAN_JOURNEY_PICTURES/$journey/" 2>/dev/null
  fi
  [ "$status" -eq 0 ] || fail "the application ended with status $status after $1"
  if grep -q "Check failed\|Assert failed\|Fatal\|still waits for input" "$work/err"; then
    fail "the application reported a failure during $1"
  fi
  if [ "$failed" -ne 0 ]; then
    cat "$work/err" >&2
  fi
}

# play_cut STEPS: the same, but the steps end while the application still
# runs, so that it ends at once without its exit, as after a crash.
play_cut() {
  sed "s|@WORK@|$work|g" "$here/$1" >"$user/$1"
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY DROVAN_DISPLAY=headless DROVAN_CHECKS="${ROAD_CHECKS-all}" \
    DROVAN_INPUT="$user/$1" "$host" -pd"$user" </dev/null >"$work/out" 2>"$work/err")
  grep -q "still waits for input" "$work/err" || fail "the application did not run to the end of $1"
}

# expect_file PATH WHAT
expect_file() { [ -s "$1" ] || fail "$2 ($1) was not written"; }

finish() { exit "$failed"; }
