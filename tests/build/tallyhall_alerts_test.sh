#!/bin/sh
# tallyhall_alerts_test.sh [CHECK]: runs the check of tallyhall's alerts
# (tallyhall_alerts.sh beside this script, or CHECK) on small trees: the
# clean one, whose only direct calls are in base/TallyAlert.cpp or in
# comments, must pass; each tree with one direct call of a kind the alert
# hooks serve, planted in a file of another area, must fail and name it.
set -u
check=${1:-$(dirname "$0")/tallyhall_alerts.sh}
scratch=${TMPDIR:-/tmp}/tallyhall_alerts_test.$$
trap 'rm -rf "$scratch"' EXIT
failures=0

make_tree() {
  mkdir -p "$1/tallyhall/base" "$1/tallyhall/system"
  cat >"$1/tallyhall/base/TallyAlert.cpp" <<'SRC'
void a() { cQelUserDialogWindow::cwStopAlert(p, m, "OK", 1, 1, u); }
void b() { cQelUserDialogWindow::cwYesOrNo(p, m, y, n, 1, 1, 1, u); }
void c() { cQelUserDialogWindow::cwThreeWayDialog(p, m, a, b, c, 1, t, 1, 1, u); }
void d() { cQelUserDialogWindow::cwGetFile(p, m, t, n, f, 1, 1, u); }
void e() { cQelUserDialogWindow::cwPutFile(p, m, t, n, f, 1, 1, u); }
SRC
  cat >"$1/tallyhall/system/MediaLaunch.cpp" <<'SRC'
// Asked through Tally_YesOrNo, never cwYesOrNo(parent, ...) itself.
void launch() { char *folder = cQelUserDialogWindow::cwGetFileDialogPath(); use(folder); }
SRC
}

# expect NAME STATUS [LINE]: a clean tree with LINE added to
# system/MediaLaunch.cpp must make the check end with STATUS, and name the
# file when it fails.
expect() {
  name=$1 want=$2 line=${3-}
  tree=$scratch/$name
  make_tree "$tree"
  [ -n "$line" ] && printf '%s\n' "$line" >>"$tree/tallyhall/system/MediaLaunch.cpp"
  err=$("$check" "$tree" 2>&1 >/dev/null)
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "$name: the check ended with $got, not $want: $err" >&2
    failures=$((failures + 1))
  elif [ "$want" -ne 0 ] && ! printf '%s' "$err" | grep -q 'system/MediaLaunch.cpp:3:'; then
    echo "$name: the check did not name the planted line: $err" >&2
    failures=$((failures + 1))
  fi
}

expect clean 0
expect stop 1 'void s() { cQelUserDialogWindow::cwStopAlert(p, m, "OK", 1, 1, u); }'
expect note 1 'void n() { cwNoteAlert(p, m, "OK", 1, 1, u); }'
expect yes_or_no 1 'bool q() { return cQelUserDialogWindow::cwYesOrNo(p, m, y, n, 1, 1, 1, u) != 0; }'
expect three_way 1 'int t() { return cQelUserDialogWindow::cwThreeWayDialog (p, m, a, b, c, 1, 2, 1, 1, u); }'
expect get_file 1 'Any g = cQelUserDialogWindow::cwGetFile(p, m, t, n, f, 1, 1, u);'
expect put_file 1 'Any w = cQelUserDialogWindow::cwPutFile(p, m, t, n, f, 1, 1, u, e, 0);'
exit $((failures != 0))
