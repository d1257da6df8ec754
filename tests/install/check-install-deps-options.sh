#!/usr/bin/env bash
# Every option scripts/install-deps.sh names in its usage line is one it takes, and an unknown one
# is refused. A stand-in dpkg-query reports every package installed, so nothing is installed.
set -euo pipefail

script="$1"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\nprintf "install ok installed"\n' > "$fake/dpkg-query"
chmod +x "$fake/dpkg-query"

usage=$(grep -m1 '^# Usage:' "$script")
options=$(grep -o -- '--[a-z-]*' <<<"$usage" || true)
[ -n "$options" ] || { echo "FAIL: no option in the usage line: $usage"; exit 1; }

failed=0
for option in $options; do
  if ! PATH="$fake:$PATH" bash "$script" "$option" >/dev/null 2>"$fake/err"; then
    echo "FAIL: the usage line names $option, which the script refuses: $(cat "$fake/err")"
    failed=1
  fi
done
if PATH="$fake:$PATH" bash "$script" --no-such-option >/dev/null 2>&1; then
  echo "FAIL: an unknown option is accepted"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "PASS: $usage"
exit "$failed"
