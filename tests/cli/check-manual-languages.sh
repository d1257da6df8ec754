#!/usr/bin/env bash
# The Chinese manual page of quarrow-admin documents what the English one does: the same options,
# commands, metrics, keys and fields (its bold words), so neither falls behind the other.
# Usage: check-manual-languages.sh ENGLISH.scd CHINESE.scd
set -uo pipefail
english=$1 chinese=$2
terms() { grep -o '\*[A-Za-z$/.=_-][A-Za-z0-9$/._=:-]*\*' "$1" | LC_ALL=C sort -u; }
missing=$(LC_ALL=C comm -3 <(terms "$english") <(terms "$chinese"))
if [ -n "$missing" ]; then
  echo "FAIL: bold words only in $english (left) or only in $chinese (right):" >&2
  echo "$missing" >&2
  exit 1
fi
echo "manual pages agree on $(terms "$english" | wc -l) bold words"
