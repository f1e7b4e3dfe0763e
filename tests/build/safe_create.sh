#!/bin/sh
# safe_create.sh TOP
#
# The compiled libraries make objects of registered classes only with
# Qel_CreateInstance: a new-expression of their own fails, and so does
# Qel_NewForLanguage outside an initialiser, the function registered as a
# class's constructor (named ..._init, ...Init or construct), since it
# reads whatever language "new" happens to be in progress. Objects of no
# language class are named in the list below.
set -u
top=$1
plain='QelFileReplacement'
failed=0
for lib in latticore tallyhall zolmutil; do
  out=$(find "$top/$lib" -name '*.cpp' -o -name '*.h' | sort | xargs awk -v plain="$plain" '
    FNR == 1 { fn = "" }
    /^[A-Za-z_].*\(/ && !/;[ \t]*$/ {
      name = $0
      sub(/\(.*/, "", name)
      sub(/.*[ \t*&:]/, "", name)
      fn = name
    }
    /^[ \t]*\/\// { next }
    /Qel_NewForLanguage</ && fn !~ /(_init|Init|construct)$/ {
      print FILENAME ":" FNR ": Qel_NewForLanguage outside an initialiser (in " fn "): use Qel_CreateInstance"
    }
    {
      line = $0
      gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
      sub(/\/\/.*/, "", line)
      while (match(line, /(^|[^A-Za-z0-9_])new[ \t]+(\([^)]*\)[ \t]*)?[A-Za-z_][A-Za-z0-9_:]*/)) {
        what = substr(line, RSTART, RLENGTH)
        sub(/.*[ \t)]/, "", what)
        if (what !~ ("^(" plain ")$") && what !~ /^std::/)
          print FILENAME ":" FNR ": new " what ": use Qel_CreateInstance"
        line = substr(line, RSTART + RLENGTH)
      }
    }')
  if [ -n "$out" ]; then
    echo "$out" >&2
    failed=1
  fi
done
exit "$failed"
