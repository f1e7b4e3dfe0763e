#!/bin/sh
# layering_test.sh CXX [CHECK]: runs the layering check (layering.sh beside
# this script, or CHECK) on small source trees, each breaking one rule, and
# fails when the check passes a broken tree or fails the clean one.
set -u
cxx=${1:?usage: $0 CXX [CHECK]}
check=${2:-$(dirname "$0")/layering.sh}
scratch=${TMPDIR:-/tmp}/layering_test.$$
trap 'rm -rf "$scratch"' EXIT
failures=0

# The clean tree: corelang below winenv, winenv using corelang through a
# root-relative include and a public header, one platform layer with its
# interface (platform/public) and a private header. Public headers declare
# what they offer and include only each other and the platform's
# interface; internal headers include them.
make_tree() {
  t=$1
  mkdir -p "$t/rtdrovan" "$t/drovan/corelang/mem" "$t/drovan/winenv" "$t/drovan/public/drovan" "$t/platform/win32" \
    "$t/platform/public/win32"
  cat >"$t/drovan/corelang/low.h" <<'EOF'
#pragma once
#include "drovan/values.h"
EOF
  cat >"$t/drovan/corelang/mem/block.h" <<'EOF'
#pragma once
enum { kBlockSize = 4 };
EOF
  cat >"$t/drovan/corelang/low.cpp" <<'EOF'
#include "low.h"
#include "mem/block.h"
#include "drovan/values.h"
int corelang_value() { return kBlockSize; }
EOF
  cat >"$t/drovan/winenv/wwindow.h" <<'EOF'
int winenv_strong();
EOF
  cat >"$t/drovan/winenv/wwindow.cpp" <<'EOF'
#include "corelang/low.h"
#include "wwindow.h"
#include "drovan/values.h"
int winenv_strong() { return corelang_value(); }
__attribute__((weak)) int winenv_weak() { return 1; }
inline int winenv_inline() { return 2; }
int (*winenv_keep)() = winenv_inline;
EOF
  cat >"$t/drovan/public/drovan/values.h" <<'EOF'
#pragma once
int corelang_value();
EOF
  cat >"$t/drovan/public/drovan/windows.h" <<'EOF'
#pragma once
#include "drovan/values.h"
int ui_value();
EOF
  cat >"$t/drovan/public/drovan/platform.h" <<'EOF'
#pragma once
#include "win32/winapi.h"
EOF
  cat >"$t/platform/public/win32/winapi.h" <<'EOF'
#pragma once
int platform_value();
EOF
  cat >"$t/platform/win32/winimpl.h" <<'EOF'
#pragma once
#include "win32/winapi.h"
int platform_private();
EOF
  cat >"$t/platform/win32/winlayer.cpp" <<'EOF'
#include "winimpl.h"
int platform_value() { return 3; }
EOF
}

# Compiles each source the way the build lays out its objects:
# build/<folder>/CMakeFiles/<target>.dir/[./]<file>.o, except those in $t/unbuilt.
build_tree() {
  t=$1
  objects=""
  for src in drovan/corelang/low.cpp drovan/winenv/wwindow.cpp platform/win32/winlayer.cpp; do
    grep -qx "$src" "$t/unbuilt" 2>/dev/null && continue
    case $src in
    drovan/*) object=$t/build/drovan/CMakeFiles/drovan.dir/./${src#drovan/}.o ;;
    platform/*) object=$t/build/${src%/*}/CMakeFiles/layer.dir/${src##*/}.o ;;
    esac
    mkdir -p "$(dirname "$object")"
    "$cxx" -std=c++20 -O2 -c -I"$t/drovan" -I"$t/platform" -I"$t/platform/public" -I"$t/drovan/public" \
      "$t/$src" -o "$object" || return 1
    objects="$objects $object"
  done
}

# expect NAME STATUS TEXT EDIT: a clean tree changed by the shell text
# EDIT must make the check end with STATUS and, when failing, name TEXT.
expect() {
  name=$1 want=$2 text=$3 edit=$4
  t=$scratch/$name
  make_tree "$t"
  (cd "$t" && eval "$edit")
  if ! build_tree "$t"; then
    echo "FAIL $name: the tree does not compile"
    failures=$((failures + 1))
    return
  fi
  # shellcheck disable=SC2086
  out=$(sh "$check" "$t" $objects 2>&1)
  got=$?
  if [ "$got" -ne "$want" ] || { [ -n "$text" ] && ! printf '%s\n' "$out" | grep -qF -- "$text"; }; then
    echo "FAIL $name: status $got (wanted $want), output:"
    printf '%s\n' "$out" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

call() { printf 'int %s();\nint corelang_use() { return %s(); }\n' "$1" "$1" >>drovan/corelang/low.cpp; }

expect clean 0 "" ":"
expect include_public_header 1 "includes drovan/windows.h (ui)" \
  'echo "#include \"drovan/windows.h\"" >>drovan/corelang/low.cpp'
# The angle form is looked up in the include folders as the compiler does.
expect include_angle 1 "low.cpp:5 (corelang) includes drovan/windows.h (ui)" \
  'echo "#include <drovan/windows.h>" >>drovan/corelang/low.cpp'
expect public_includes_internal_angle 1 "values.h:3 includes corelang/mem/block.h, an internal header" \
  'echo "#include <corelang/mem/block.h>" >>drovan/public/drovan/values.h'
expect include_relative 1 "includes ../winenv/wwindow.h (winenv)" \
  'echo "#include \"../winenv/wwindow.h\"" >>drovan/corelang/low.cpp'
expect symbol_strong 1 "uses winenv_strong() (winenv)" 'call winenv_strong'
expect symbol_weak 1 "uses winenv_weak() (winenv)" 'call winenv_weak'
expect symbol_inline 1 "uses winenv_inline() (winenv)" 'call winenv_inline'
expect platform_uses_core 1 "(platform) uses corelang_value() (corelang)" \
  'printf "int corelang_value();\nint platform_use() { return corelang_value(); }\n" >>platform/win32/winlayer.cpp'
expect public_includes_internal 1 "values.h:3 includes corelang/mem/block.h, an internal header" \
  'echo "#include \"corelang/mem/block.h\"" >>drovan/public/drovan/values.h'
expect public_includes_relative 1 "includes ../../winenv/wwindow.h, an internal header" \
  'echo "#include \"../../winenv/wwindow.h\"" >>drovan/public/drovan/values.h'
# The platform's private headers stay out of the public interface, also of
# a header that still wraps internal ones of the core; its interface
# includes only itself.
expect public_includes_private_platform 1 "platform.h:3 includes win32/winimpl.h, a private header of the platform" \
  'echo "#include \"win32/winimpl.h\"" >>drovan/public/drovan/platform.h'
expect wrapping_includes_private_platform 1 "windows.h:4 includes win32/winimpl.h, a private header of the platform" \
  'echo "#include \"win32/winimpl.h\"" >>drovan/public/drovan/windows.h'
expect platform_interface_includes_private 1 "winapi.h:3 includes win32/winimpl.h, outside the platform interface" \
  'echo "#include \"win32/winimpl.h\"" >>platform/public/win32/winapi.h'
expect public_header_unlisted 1 "drovan/public/drovan/extra.h declares no area" \
  'echo "int extra_value();" >drovan/public/drovan/extra.h'
expect source_without_object 1 "platform/win32/winlayer.cpp (platform) has no object" \
  'echo platform/win32/winlayer.cpp >unbuilt'

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
