# Sourced by the drivers that type a script at drovan's console: a work
# folder removed on exit, and body(), which keeps what follows the banner
# (it ends at the first empty line) without the libraries loaded at
# start-up, whose lines name the build's folder.
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
body() { sed '1,/^$/d' | grep -v '^Loading user library '; }
# The lines a script must print: its `// expect: ` comments.
expected_of() { sed -n 's|.*// expect: ||p' "$1"; }
# saves_workspace SCRIPT RAW: types SCRIPT at "$drovan"'s console, which
# saves its workspace as saved.dvw in the work folder; what it prints goes
# to RAW, shown when no workspace was saved.
saves_workspace() {
  DROVAN_WS="$work/saved.dvw" "$drovan" -nw <"$1" >"$2" 2>&1
  [ -s "$work/saved.dvw" ] && return 0
  echo "no workspace was saved:" >&2
  cat "$2" >&2
  return 1
}
# restores_as WS EXPECTED: a fresh "$drovan" started in the work folder
# with the workspace WS there must print EXPECTED's lines after the banner
# and end with status 0.
restores_as() {
  (cd "$work" && "$drovan" "$1" </dev/null >"$1.raw" 2>&1)
  restored_status=$?
  body <"$work/$1.raw" >"$work/$1.got"
  if ! diff -u "$2" "$work/$1.got"; then
    echo "$1: the restored workspace printed otherwise" >&2
    return 1
  fi
  [ "$restored_status" -eq 0 ] && return 0
  echo "$1: drovan ended with status $restored_status" >&2
  return 1
}
