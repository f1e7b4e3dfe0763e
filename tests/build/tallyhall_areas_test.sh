#!/bin/sh
# tallyhall_areas_test.sh [CHECK]: runs the check of tallyhall's areas
# (tallyhall_areas.sh beside this script, or CHECK) on small trees, each
# breaking one rule, and fails when the check passes a broken tree or fails
# the clean one.
set -u
check=${1:-$(dirname "$0")/tallyhall_areas.sh}
scratch=${TMPDIR:-/tmp}/tallyhall_areas_test.$$
trap 'rm -rf "$scratch"' EXIT
failures=0

# The clean tree: model/ uses base/ from the top, through a relative path
# and beside itself; app/ at the top uses window/ below it; a header of
# the core is no area's.
make_tree() {
  h=$1/tallyhall
  mkdir -p "$h/base" "$h/model" "$h/window" "$h/app"
  echo '#pragma once' >"$h/base/Records.h"
  echo '#pragma once' >"$h/window/Viewer.h"
  printf '#include "base/Records.h"\n#include "../base/Records.h"\n' >"$h/model/Collection.h"
  printf '#include "Collection.h"\n#include "drovan/values.h"\n' >"$h/model/Collection.cpp"
  printf '#include "window/Viewer.h"\n#include "model/Collection.h"\n' >"$h/app/Start.cpp"
}

# expect NAME STATUS TEXT EDIT: a clean tree changed by the shell text EDIT
# (run in its tallyhall folder) must make the check end with STATUS and,
# when failing, name TEXT.
expect() {
  name=$1 want=$2 text=$3 edit=$4
  t=$scratch/$name
  make_tree "$t"
  (cd "$t/tallyhall" && eval "$edit")
  out=$(bash "$check" "$t" 2>&1)
  got=$?
  if [ "$got" -ne "$want" ] || { [ -n "$text" ] && ! printf '%s\n' "$out" | grep -qF -- "$text"; }; then
    echo "FAIL $name: status $got (wanted $want), output:"
    printf '%s\n' "$out" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

expect clean 0 "" ":"
expect include_upward 1 "tallyhall/base/Records.h:2: includes model/Collection.h of model/, an area above base/" \
  'echo "#include \"model/Collection.h\"" >>base/Records.h'
expect include_upward_relative 1 "tallyhall/model/Collection.cpp:3: includes ../window/Viewer.h of window/" \
  'echo "#include \"../window/Viewer.h\"" >>model/Collection.cpp'
expect include_window_from_below 1 "includes window/Viewer.h of window/, an area above model/" \
  'echo "#include \"window/Viewer.h\"" >>model/Collection.h'
# A name found beside the including file is that file, as for the
# compiler, even where the top of tallyhall has one of the same name.
expect include_beside 0 "" \
  'mkdir model/app && echo "#pragma once" | tee app/Local.h >model/app/Local.h &&
   echo "#include \"app/Local.h\"" >>model/Collection.cpp'
expect area_unknown 1 "tallyhall/extra/Thing.cpp: not in one of the areas" \
  'mkdir extra && echo "int thing();" >extra/Thing.cpp'
expect file_outside_areas 1 "tallyhall/Loose.h: not in one of the areas" 'echo "#pragma once" >Loose.h'

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
