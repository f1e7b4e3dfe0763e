#!/usr/bin/env bash
# save_limit.sh HOST COLLECTION: the application's host saves a collection
# under a file-size limit smaller than the file. The save must answer
# false and the process go on (a write past the limit fails, it does not
# end the process with SIGXFSZ); the file saved over keeps its bytes and
# no temporary file is left beside it.
set -u
host=$1 collection=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/savelimit.$$.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cp "$collection" "$work/c.xml"
printf 'old\n' >"$work/target.xml"
cat >"$work/save.dva" <<EOF
void saveUnderLimit() {
  cSetPref(".BatchMode", 1);
  VornCollection c = new VornCollection(0);
  c.setSilentProcessing(TRUE);
  printf("open %d\n", c.open("$work/c.xml", FALSE));
  printf("save %d\n", c.saveAsXML("$work/target.xml", FALSE));
}
saveUnderLimit();
EOF
printf 'save.dva\n' >"$work/save.dvp"
(ulimit -f 2 && exec "$host" -nw -pd"$work" -tr "$work/save.dvp" </dev/null >"$work/out" 2>"$work/err")
status=$?
failed=0
if [ "$status" -ne 0 ]; then
  echo "the host ended with status $status" >&2
  failed=1
fi
if [ "$(grep -E '^(open|save) ' "$work/out")" != "$(printf 'open 1\nsave 0')" ]; then
  echo "the save did not answer its failure:" >&2
  cat "$work/out" >&2
  failed=1
fi
if [ "$(cat "$work/target.xml")" != old ]; then
  echo "the file saved over changed" >&2
  failed=1
fi
left=$(find "$work" -name 'target.xml?*')
if [ -n "$left" ]; then
  echo "left beside the file: $left" >&2
  failed=1
fi
if [ "$failed" -ne 0 ] && [ -s "$work/err" ]; then
  echo "standard error:" >&2
  cat "$work/err" >&2
fi
exit "$failed"
