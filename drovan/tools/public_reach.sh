#!/bin/sh
# public_reach.sh CXX SOURCE-ROOT OUT-DIR STAMP [COMPILER-FLAG...]
#
# Makes OUT-DIR a folder of links to the internal headers that the public
# interface (drovan/public/drovan) includes, directly or through each
# other, each under the name it is included by (corelang/any.h ...).
# Compiled libraries find the internals there and only there, so the rest
# of the core and of the platform is out of their reach. The platform's own
# interface (platform/public) is a lower layer's public headers, on the
# libraries' include path itself, so it is not counted. public_reach.list
# beside this tool names the 0 headers reached today (every public header
# stands alone) and why each would have to be whole; Build.PublicReach
# fails when the folder differs from it.
set -eu
cxx=$1 root=$2 out=$3 stamp=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for header in "$root"/drovan/public/drovan/*.h; do
  echo "#include \"drovan/${header##*/}\""
done >"$work/all.cpp"
"$cxx" -std=c++20 -M -I"$root/drovan/public" -I"$root/platform/public" -idirafter "$root/drovan" \
  -idirafter "$root/platform" "$@" \
  "$work/all.cpp" >"$work/deps"
mkdir -p "$work/reach"
tr ' \\' '\n\n' <"$work/deps" | grep -E "^$root/(drovan|platform)/" | grep -vE "^$root/(drovan|platform)/public/" |
  sort -u >"$work/list"
while read -r path; do
  name=${path#"$root"/drovan/}
  [ "$name" = "$path" ] && name=${path#"$root"/platform/}
  mkdir -p "$work/reach/$(dirname "$name")"
  ln -s "$path" "$work/reach/$name"
done <"$work/list"
rm -rf "$out"
mkdir -p "$(dirname "$out")"
mv "$work/reach" "$out"
touch "$stamp"
