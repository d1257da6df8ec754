#!/usr/bin/env bash
# The completion's words from the program: setting names from its table, user and group names and
# session IDs from a server stand-in when a password is at hand, and quietly nothing (at once)
# when none is or the server does not answer.
# Usage: check-completion-server.sh QUARROW_ADMIN QUARROW_SERVER_STANDIN COMPLETION_FILE
set -uo pipefail
admin=$1 standin=$2 completion=$3

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || { echo "FAIL: bash-completion is not installed" >&2; exit 1; }
# shellcheck source=/dev/null
source "$completion"

work=$(mktemp -d)
standin_pid=
cleanup() {
    [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
unset QUARROW_ADMIN_PASSWORD

# What the completion offers for the words of a command line, the last being completed; one a line,
# sorted, as the shell would insert them.
offers() {
    COMP_WORDS=("$admin" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quarrow_admin 2>"$work/completion-stderr"
    [ -s "$work/completion-stderr" ] && fail "completing '$*' wrote on stderr: $(cat "$work/completion-stderr")"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort
}
expect() {
    local what=$1 expected=$2 got=$3
    [ "$got" = "$expected" ] || fail "$what: offers '$(tr '\n' '|' <<<"$got")', expected '$(tr '\n' '|' <<<"$expected")'"
}

printf 'secret\n' >"$work/pw"
"$standin" --port 0 --password-file "$work/pw" --no-state-file --seed 5 --sessions-per-second 20 \
    --session-seconds 600 --max-sessions 3 --log-lines-per-second 0 --quiet >"$work/standin-out" 2>&1 &
standin_pid=$!
for _ in $(seq 100); do
    port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/standin-out")
    [ -n "$port" ] && break
    sleep 0.05
done
[ -n "$port" ] || { echo "FAIL: the stand-in did not start: $(cat "$work/standin-out")" >&2; exit 1; }
server=(--port "$port" --password-file "$work/pw")

# An account whose name holds a blank, and a group beside the stand-in's own.
home='folder = "/srv/ftp" 1 0 0 0 0 0 1 1 1 0'
printf '# Quarrow server accounts\n[group "staff"]\n[group "night shift"]\n[user "anna lee"]\ngroup = "night shift"\n%s\n[user "bob"]\n%s\n' \
    "$home" "$home" >"$work/accounts"
"$admin" -q "${server[@]}" accounts import --yes "$work/accounts" >/dev/null 2>&1 || fail "the accounts did not import"

# Setting names need no server; names with blanks come escaped for the shell.
expect "settings get Serverp" "Serverports" "$(offers settings get Serverp)"
expect "settings get Number" 'Number\ of\ Threads' "$(offers settings get Number)"
expect "settings get <TAB>" 60 "$(offers settings get "" | wc -l)"
expect "settings set Timeo" "Timeout=" "$(offers settings set Timeo)"
expect "settings get 'Number" 'Number\ of\ Threads' "$(offers settings get "'Number")"

# Accounts and sessions from the server, with a password from a file or the environment.
expect "users show <TAB>" $'anna\\ lee\nbob' "$(offers "${server[@]}" users show "")"
expect "users passwd an" 'anna\ lee' "$(offers "${server[@]}" users passwd an)"
expect "groups remove <TAB>" $'night\\ shift\nstaff' "$(offers "${server[@]}" groups remove "")"
expect "users add x --group <TAB>" $'night\\ shift\nstaff' "$(offers "${server[@]}" users add x --group "")"
expect "password in the environment" $'anna\\ lee\nbob' \
    "$(QUARROW_ADMIN_PASSWORD=secret offers --port "$port" users enable "")"
for _ in $(seq 100); do
    [ "$("$admin" -q "${server[@]}" sessions --json | wc -l)" -ge 3 ] && break
    sleep 0.05
done
listed=$("$admin" -q "${server[@]}" sessions --json | sed -n 's/^{"id":\([0-9]*\),.*/\1/p' | LC_ALL=C sort)
expect "kick <TAB>" "$listed" "$(offers "${server[@]}" kick "")"
expect "ban <TAB> after an ID" "$listed" "$(offers "${server[@]}" ban "$(head -1 <<<"$listed")" "")"

# Nothing, quietly and at once, without a password, with a wrong one, without a server, or
# through ssh (which could ask for a passphrase).
printf 'wrong\n' >"$work/wrong"
for case in "--port $port users show" "--port $port --password-file $work/wrong groups show" \
    "--port 1 --password-file $work/pw kick" "--ssh nowhere.invalid --port $port --password-file $work/pw users show"; do
    read -r -a line <<<"$case"
    start=$(date +%s%N)
    expect "$case" "" "$(offers "${line[@]}" "")"
    elapsed=$((($(date +%s%N) - start) / 1000000))
    [ "$elapsed" -lt 3000 ] || fail "$case: completing took $elapsed ms"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "completion from the server OK"
