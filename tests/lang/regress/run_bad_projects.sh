#!/bin/sh
# run_bad_projects.sh DROVAN: projects that name no readable file (a
# directory as the project or as a source, a line led by NUL, #include of a
# directory, of "." or of "") each end with a clear error and status 1.
set -u
drovan=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir dir.dvp sub
printf 'sub\n' >dirsource.dvp
printf '\000x.dva\n' >nul.dvp
for name in sub . ""; do
  tag=$(printf '%s' "$name" | tr './' 'dd')
  printf '#include "%s"\nvoid main() { 0 <: "ran\\n"; }\n' "$name" >"inc$tag.dva"
  printf 'inc%s.dva\n' "$tag" >"inc$tag.dvp"
done
failed=0
expect() { # project, text the output must hold
  out=$("$drovan" -nw -tr "$1" </dev/null 2>&1)
  status=$?
  case "$out" in
  *"$2"*) ;;
  *) echo "$1: no \"$2\" in:"; echo "$out"; failed=1 ;;
  esac
  if [ "$status" -ne 1 ]; then
    echo "$1: status $status"
    failed=1
  fi
}
expect dir.dvp "Can't open project file: $work/dir.dvp"
expect dirsource.dvp "Can't open source file: $work/sub"
expect nul.dvp "Can't open source file: $work/"
expect incsub.dvp "Cannot open #include file 'sub'"
expect incd.dvp "Cannot open #include file '.'"
expect inc.dvp "Cannot open #include file ''"
exit "$failed"
