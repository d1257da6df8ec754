#!/usr/bin/env bash
# Checks the metrics service unit as systemd reads it: systemd-analyze verify without a word of
# complaint, the built program in place of the installed one, and the passwords only as
# credentials with the sandbox the unit promises.
# Usage: check-systemd-unit.sh UNIT PROGRAM MANUAL_PAGE
# Exits 77 (skipped) when systemd-analyze is missing or cannot run here.
set -uo pipefail
unit=$1 program=$2 page=$3

if ! command -v systemd-analyze >/dev/null; then
    echo "SKIP: systemd-analyze is not installed (Debian's systemd package; scripts/install-deps.sh installs it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ -f "$page" ] || { echo "FAIL: no manual page $page (it is built with the whole tree)" >&2; exit 1; }
name=$(basename "$unit")
installed=$(sed -n 's/^ExecStart=\([^ ]*\) .*/\1/p' "$unit")
[ -n "$installed" ] || { echo "FAIL: $unit has no ExecStart" >&2; exit 1; }
sed "s|^ExecStart=$installed |ExecStart=$program |" "$unit" >"$work/$name"
mkdir -p "$work/man/man1"
ln -s "$(realpath "$page")" "$work/man/man1/"

if ! probe=$(systemd-analyze --version 2>&1); then
    echo "SKIP: systemd-analyze cannot run here: $probe"
    exit 77
fi
# Verify checks the unit's program and its manual page exist, and says every doubt on stderr.
output=$(cd "$work" && MANPATH="$work/man" systemd-analyze verify "./$name" 2>&1)
status=$?
[ $status -eq 0 ] || fail "systemd-analyze verify exited $status: $output"
[ -z "$output" ] || fail "systemd-analyze verify complains: $output"

# A broken unit is caught: the check itself works.
sed 's/^Type=exec/Type=bogus/' "$work/$name" >"$work/broken.service"
broken=$(cd "$work" && MANPATH="$work/man" systemd-analyze verify ./broken.service 2>&1)
[ -n "$broken" ] || fail "systemd-analyze verify did not notice a bad Type="

for setting in DynamicUser=yes NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes \
    "RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX" CapabilityBoundingSet= "LoadCredential=password:"; do
    grep -q "^$setting" "$unit" || fail "$name lacks $setting"
done
# Passwords never on the command line, nor in the unit.
grep -Ei '^(ExecStart|Environment)=.*passw' "$unit" && fail "$name names a password on the command line or in the environment"

[ $failures -eq 0 ] || exit 1
echo "systemd unit OK"
