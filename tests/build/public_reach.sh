#!/usr/bin/env bash
# public_reach.sh LIST REACH-DIR
#
# Fails when the internal headers that the public interface reaches (the
# links in REACH-DIR, made by drovan/tools/public_reach.sh) differ from the
# checked-in LIST: a header that joins the reach must be listed with its
# reason, and one that leaves it must leave the list.
set -euo pipefail
list=$1 reach=$2
[[ -d "$reach" ]] || { echo "$reach: no reach folder (build the project first)" >&2; exit 1; }
listed=$({ grep -v '^#' "$list" || true; } | awk 'NF { print $1 }' | sort)
reached=$(cd "$reach" && find . -type l | sed 's|^\./||' | sort)
status=0
while IFS= read -r name; do
  [[ -n "$name" ]] || continue
  echo "$name: reached by the public interface but not in $list" >&2
  status=1
done < <(comm -13 <(echo "$listed") <(echo "$reached"))
while IFS= read -r name; do
  [[ -n "$name" ]] || continue
  echo "$name: listed in $list but no longer reached; remove it (and update the count)" >&2
  status=1
done < <(comm -23 <(echo "$listed") <(echo "$reached"))
count=$(echo "$listed" | grep -c . || true)
if ! grep -q "^# $count of the " "$list"; then
  echo "$list: its count says otherwise; it lists $count headers" >&2
  status=1
fi
tool=$(dirname "$list")/public_reach.sh
if [[ -f "$tool" ]] && ! grep -q "names the $count headers" "$tool"; then
  echo "$tool: its count says otherwise; the list has $count headers" >&2
  status=1
fi
exit $status
