#!/bin/sh
# tallyhall_areas_test.sh CXX [CHECK]: runs the check of tallyhall's areas
# (tallyhall_areas.sh beside this script, or CHECK) on small trees, each
# breaking one rule, and fails when the check passes a broken tree or fails
# the clean one. Every tree is compiled as the build lays out tallyhall's
# objects, and the check is given them.
set -u
cxx=${1:?usage: $0 CXX [CHECK]}
check=${2:-$(dirname "$0")/tallyhall_areas.sh}
scratch=${TMPDIR:-/tmp}/tallyhall_areas_test.$$
trap 'rm -rf "$scratch"' EXIT
failures=0

# The clean tree: model/ uses base/ from the top, through a relative path
# and beside itself, by include and by symbol (a function, an inline one
# and a library's); app/ at the top uses window/ below it; a header of the
# core is no area's.
make_tree() {
  h=$1/tallyhall
  mkdir -p "$h/base" "$h/model" "$h/window" "$h/app" "$1/include/drovan"
  echo '#pragma once' >"$1/include/drovan/values.h"
  printf '#pragma once\nint recordCount();\ninline int recordLimit() { return recordCount() + 1; }\n' \
    >"$h/base/Records.h"
  printf '#include "Records.h"\nint recordCount() { return 2; }\n' >"$h/base/Records.cpp"
  printf '#pragma once\nint viewerShow();\n' >"$h/window/Viewer.h"
  printf '#include "Viewer.h"\n#include "model/Collection.h"\nint viewerShow() { return collectionSize(); }\n' \
    >"$h/window/Viewer.cpp"
  printf '#pragma once\n#include "base/Records.h"\n#include "../base/Records.h"\nint collectionSize();\n' \
    >"$h/model/Collection.h"
  cat >"$h/model/Collection.cpp" <<'SRC'
#include "Collection.h"
#include "drovan/values.h"
#include <cstring>
int (*volatile keepLimit)() = recordLimit;
int collectionSize() { return recordCount() + static_cast<int>(std::strlen("x")); }
SRC
  printf '#include "window/Viewer.h"\n#include "model/Collection.h"\nint start() { return viewerShow(); }\n' \
    >"$h/app/Start.cpp"
}

# Compiles each source of tallyhall the way the build lays out its objects
# (build/tallyhall/CMakeFiles/tallyhall.dir/./<file>.o), except those listed
# in $t/unbuilt; the objects are left in $objects.
build_tree() {
  t=$1
  objects=""
  for src in $(cd "$t/tallyhall" && find . -name '*.cpp' | sed 's|^\./||' | sort); do
    grep -qx "$src" "$t/unbuilt" 2>/dev/null && continue
    object=$t/build/tallyhall/CMakeFiles/tallyhall.dir/./$src.o
    mkdir -p "$(dirname "$object")"
    "$cxx" -std=c++20 -O0 -c -I"$t/tallyhall" -I"$t/include" "$t/tallyhall/$src" -o "$object" || return 1
    objects="$objects $object"
  done
}

# expect NAME STATUS TEXT EDIT: a clean tree changed by the shell text EDIT
# (run in its tallyhall folder) must make the check end with STATUS and,
# when failing, name TEXT.
expect() {
  name=$1 want=$2 text=$3 edit=$4
  t=$scratch/$name
  make_tree "$t"
  (cd "$t/tallyhall" && eval "$edit")
  if ! build_tree "$t"; then
    echo "FAIL $name: the tree does not compile"
    failures=$((failures + 1))
    return
  fi
  # shellcheck disable=SC2086
  out=$(bash "$check" "$t" $objects 2>&1)
  got=$?
  if [ "$got" -ne "$want" ] || { [ -n "$text" ] && ! printf '%s\n' "$out" | grep -qF -- "$text"; }; then
    echo "FAIL $name: status $got (wanted $want), output:"
    printf '%s\n' "$out" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

expect clean 0 "" ":"
expect include_upward 1 "tallyhall/base/Records.h:4: includes model/Collection.h of model/, an area above base/" \
  'echo "#include \"model/Collection.h\"" >>base/Records.h'
# The angle form reaches the top of tallyhall through the include path.
expect include_upward_angle 1 "tallyhall/base/Records.h:4: includes model/Collection.h of model/, an area above base/" \
  'echo "#include <model/Collection.h>" >>base/Records.h'
expect include_upward_relative 1 "tallyhall/model/Collection.cpp:6: includes ../window/Viewer.h of window/" \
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
# A function its own area declares but an area above defines: no include
# shows the edge, the objects do.
expect symbol_upward 1 "tallyhall/model/Collection.cpp: uses collectionTitle() of window/, an area above model/" \
  'echo "int collectionTitle();" >>model/Collection.h &&
   echo "int useTitle() { return collectionTitle(); }" >>model/Collection.cpp &&
   echo "int collectionTitle() { return 1; }" >>window/Viewer.cpp'
# A virtual member defined above its class: the class's own vtable uses it.
expect symbol_upward_virtual 1 "tallyhall/model/Collection.cpp: uses Collection::backup() of window/" \
  'printf "struct Collection {\n  virtual ~Collection();\n  virtual int backup();\n};\n" >>model/Collection.h &&
   echo "Collection::~Collection() = default;" >>model/Collection.cpp &&
   echo "int Collection::backup() { return 0; }" >>window/Viewer.cpp'
expect symbol_weak_upward 1 "tallyhall/base/Records.cpp: uses viewerDefault() of window/, an area above base/" \
  'printf "int viewerDefault();\nint useDefault() { return viewerDefault(); }\n" >>base/Records.cpp &&
   echo "__attribute__((weak)) int viewerDefault() { return 0; }" >>window/Viewer.cpp'
expect source_without_object 1 "tallyhall/window/Viewer.cpp: has no object among those checked" \
  'echo window/Viewer.cpp >../unbuilt'

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
