#!/bin/sh
# run_limit_prompt.sh HOST PICDIFF
#
# The collection manager (HOST, build/app/tallyhall) started headless on a
# current collection larger than its memory limit (DROVAN_MEM): opening it
# reaches the limit and the "Increase Memory Limit" prompt asks for more
# (its picture must equal golden/prompt.png). Answered with a higher limit,
# the collection opens and the application goes on until File / Exit. With
# DROVAN_UPDATE_GOLDEN=1 the picture becomes the golden.
set -u
host=$1 picdiff=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/limitprompt.$$.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/collection"
# Records with a long text each: enough that the limit is reached while the
# file is read (at 87%), whatever start-up leaves of the limit.
awk -v n=40000 'BEGIN {
  print "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<COLLECTION>\n <VERSION>1.2</VERSION>"
  print " <NAME>Big</NAME>\n <UPDATED>05-JUL-2023 08:09:10</UPDATED>\n <METADATA>"
  print "  <CURRENCY>DOLLARS</CURRENCY>\n  <UNITS>CENTIMETERS</UNITS>"
  print "  <IMAGE_DIRECTORY>images</IMAGE_DIRECTORY>\n  <PREFERENCES>\n  </PREFERENCES>"
  print "  <FIELD type=\"number\" editpos=\"1\">Number</FIELD>\n  <FIELD type=\"phrase\" editpos=\"2\">Title</FIELD>"
  print "  <FIELD type=\"ltext\" editpos=\"3\">Notes</FIELD>\n </METADATA>\n <DATA n_records=\"" n "\">"
  for (i = 1; i <= n; i++)
    printf "  <RECORD>\n   <FIELD fname=\"Number\">%d</FIELD>\n   <FIELD fname=\"Title\">Item %d</FIELD>\n" \
           "   <FIELD fname=\"Notes\">A long note on item %d, kept to make the record large enough to count." \
           "</FIELD>\n  </RECORD>\n", i, i, i
  print " </DATA>\n</COLLECTION>"
}' >"$work/collection/Big.xml"
printf 'CM_COLLECTION : "Big|%s"\n' "$work/collection/Big.xml" >"$work/prefs.dvl"
cat >"$work/steps" <<'STEPS'
sleep 1
picture prompt.png
key ctrl+a
type 256
key Return
sleep 1
picture opened.png
mousemove 40 80
click 1
sleep 0.2
mousemove 63 458
click 1
sleep 0.5
STEPS
DROVAN_MEM=${LIMIT_MB:-8} DROVAN_CHECKS=all DROVAN_DISPLAY=headless DROVAN_INPUT="$work/steps" "$host" -pd"$work" \
  </dev/null >"$work/out" 2>"$work/err"
status=$?
failed=0
if [ "$status" -ne 0 ]; then
  echo "the application ended with status $status" >&2
  failed=1
fi
if grep -q "Memory is running low" "$work/out" "$work/err"; then
  echo "the allocation failed although the limit was raised" >&2
  failed=1
fi
golden=$here/golden/prompt.png
if [ ! -s "$work/prompt.png" ]; then
  echo "no picture of the prompt" >&2
  failed=1
elif [ "${DROVAN_UPDATE_GOLDEN:-}" = 1 ]; then
  mkdir -p "$here/golden"
  cp "$work/prompt.png" "$golden"
  cp "$work/opened.png" "${KEEP_PICTURES:-$work}/" 2>/dev/null
elif ! "$picdiff" "$golden" "$work/prompt.png"; then
  echo "the prompt differs from $golden" >&2
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  cat "$work/out" "$work/err" >&2
fi
exit "$failed"
