#!/bin/sh
# event_names_test.sh [CHECK]: runs the check of spelled event codes and
# class identifiers (event_names.sh beside this script, or CHECK) on small
# trees, each spelling one, and fails when the check passes a broken tree or
# fails the clean one.
set -u
check=${1:-$(dirname "$0")/event_names.sh}
scratch=${TMPDIR:-/tmp}/event_names_test.$$
trap 'rm -rf "$scratch"' EXIT
failures=0

# The clean tree: the public headers name the codes, a library uses the
# names, and numbers of the same value that are no event or class stay.
make_tree() {
  p=$1/drovan/public/drovan
  mkdir -p "$p" "$1/tallyhall/print" "$1/latticore/GR" "$1/drovan/core"
  printf 'enum : std::int32_t {\n  kQelMenuCommandEvent = 110, // cwWinMenuCommand\n  kQelTimerEvent = 118,\n};\n' >"$p/events.h"
  printf 'constexpr short kQelIDStaticText = 131; // cwStaticText\n' >"$p/controls.h"
  printf 'bool timer(int message) { return message == kQelTimerEvent; }\nconstexpr int kRows = 118;\n' \
    >"$1/tallyhall/print/Warning.cpp"
  printf 'void f() { Qel_UserAssert(kSource, 110); }\nconstexpr int kWidth = 131;\n' >"$1/latticore/GR/Grid.cpp"
  # The core keeps its own tables of class identifiers.
  printf 'constexpr short kBoxStaticText = 131;\n' >"$1/drovan/core/boxes.h"
}

# expect NAME STATUS TEXT EDIT: a clean tree changed by the shell text EDIT
# (run at its top) must make the check end with STATUS and, when failing,
# name TEXT.
expect() {
  name=$1 want=$2 text=$3 edit=$4
  t=$scratch/$name
  make_tree "$t"
  (cd "$t" && eval "$edit")
  out=$(sh "$check" "$t" 2>&1)
  got=$?
  if [ "$got" -ne "$want" ] || { [ -n "$text" ] && ! printf '%s\n' "$out" | grep -qF -- "$text"; }; then
    echo "FAIL $name: status $got (wanted $want), output:"
    printf '%s\n' "$out" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

expect clean 0 "" ":"
expect event_constant 1 "tallyhall/print/Warning.cpp:3: kTimer = 118 spells the event code of Timer" \
  'echo "constexpr std::int32_t kBold = 1, kTimer = 118;" >>tallyhall/print/Warning.cpp'
expect event_enum_member 1 "latticore/GR/Grid.cpp:4: kMsgMenu = 110 spells the event code of MenuCommand" \
  'printf "enum {\n  kMsgMenu = 110,\n};\n" >>latticore/GR/Grid.cpp'
expect event_in_core 1 "drovan/core/boxes.h:2: kTimerEvent = 118" \
  'echo "constexpr int kTimerEvent = 118;" >>drovan/core/boxes.h'
expect event_compared 1 "tallyhall/print/Warning.cpp:3: a message compared with 110" \
  'echo "bool menu(int message) { return message == 110; }" >>tallyhall/print/Warning.cpp'
expect event_comment_only 0 "" \
  'echo "// kTimer = 118 was the old way" >>tallyhall/print/Warning.cpp'
expect class_constant 1 "latticore/GR/Grid.cpp:3: kStaticText = 131 spells the class code of StaticText" \
  'echo "constexpr short kStaticText = 131;" >>latticore/GR/Grid.cpp'
expect class_other_value 0 "" \
  'echo "constexpr short kStaticText = 1310;" >>latticore/GR/Grid.cpp'
# The pending spellings may stay while they are spelled, and only then.
expect pending_kept 0 "" \
  'mkdir -p tallyhall/base && printf "inline constexpr std::int16_t kTallyIDDictionary = 39;\nconstexpr short kTallyIDScreenWindow = 117;\n" >tallyhall/base/tallyhall.h &&
   printf "constexpr short kQelIDDictionary = 39;\nconstexpr short kQelIDScreenWindow = 117;\n" >>drovan/public/drovan/controls.h'
expect pending_gone 1 "tallyhall/base/tallyhall.h: kTallyIDDictionary is no longer spelled" \
  'mkdir -p tallyhall/base && echo "#pragma once" >tallyhall/base/tallyhall.h'
expect pending_elsewhere 1 "tallyhall/print/Warning.cpp:3: kTallyIDDictionary = 39" \
  'echo "constexpr short kQelIDDictionary = 39;" >>drovan/public/drovan/controls.h &&
   echo "constexpr short kTallyIDDictionary = 39;" >>tallyhall/print/Warning.cpp'

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
