#!/usr/bin/env bash
# Holds the bash completion to the shell tool's real options: every command and subcommand
# completes exactly the options its --help shows, the program takes each of them, and refuses
# those of the command's other subcommands.
# Usage: check-completion.sh QUARROW_ADMIN COMPLETION_FILE
set -uo pipefail
admin=$1 completion=$2
# The help is read in its Chinese form.
unset LC_ALL LANGUAGE
export LC_MESSAGES=zh_CN.UTF-8

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || { echo "FAIL: bash-completion is not installed" >&2; exit 1; }
# shellcheck source=/dev/null
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# What the completion offers for the words of a command line, the last being completed; sorted.
offers() {
    COMP_WORDS=(quarrow-admin "$@")
    COMP_CWORD=$(($# ))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quarrow_admin
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort -u | tr '\n' ' '
}
sorted() { printf '%s\n' "$@" | sed '/^$/d' | sort -u | tr '\n' ' '; }

# The usages of a command's help, one a line: "SUBCOMMAND;OPTION[=PLACEHOLDER] ...;NAME" (the
# subcommand "-" for a command without; NAME when it takes an account name, FILE a file).
# Continuation lines start with blanks and "[".
usages() {
    local command=$1
    "$admin" "$command" --help | awk -v command="$command" '
        function flush(   n, t, i, verbs, first, opts, opt, value, next_) {
            if (!inusage) return
            n = split(rest, t, " ")
            first = 1
            verbs = "-"
            if (t[1] ~ /^[a-z][a-z|-]*$/) { verbs = t[1]; first = 2 }
            opts = ""
            positional = ""
            for (i = first; i <= n; i++) {
                # An account name or a file, not the value of an option.
                if (t[i] ~ /^(NAME|FILE)([^=]|$)/ && (i == first || t[i - 1] !~ /^\[?--/ || t[i - 1] ~ /\]$/))
                    positional = substr(t[i], 1, 4)
                if (t[i] !~ /^\[?--[a-z][a-z-]*\]*$/) continue
                opt = t[i]; gsub(/[\[\]]/, "", opt)
                value = ""
                next_ = (i < n) ? t[i + 1] : ""
                if (t[i] !~ /\]$/ && next_ != "" && next_ != "|" && next_ !~ /^[\[-]/) {
                    value = next_; gsub(/[\[\]]/, "", value)
                }
                opts = opts " " opt (value == "" ? "" : "=" value)
            }
            split(verbs, v, "|")
            for (i in v) print v[i] ";" substr(opts, 2) ";" positional
            rest = ""
            inusage = 0
        }
        index($0, "quarrow-admin " command) {
            flush()
            rest = substr($0, index($0, "quarrow-admin " command) + length("quarrow-admin " command) + 1)
            inusage = 1
            next
        }
        /^[ \t]+\[/ && inusage { sub(/^[ \t]+/, " "); rest = rest $0; next }
        { flush() }
        END { flush() }'
}

# A value the program takes for an option's placeholder.
value_for() {
    case "$1" in
        *1024*) echo 1024 ;;
        SECONDS | N) echo 1 ;;
        CC) echo DE ;;
        *:PORT) echo 127.0.0.1:0 ;;
        *) echo "$work/password" ;;
    esac
}
printf 'secret\n' >"$work/password"
: >"$work/empty"

# Runs the program with one option against a port where nothing listens; true when the program
# refused the option (a usage error that names it), not when it went on, to connect or to ask for
# something else it needs.
refused() {
    local command=$1 verb=$2 name=$3 option=$4
    local args=("$command")
    [ "$verb" != - ] && args+=("$verb")
    [ "$name" = NAME ] && args+=(someone)
    [ "$command" = gencert ] && args+=(--file "$work/cert.pem" --bits 1024)
    local opt=${option%%=*}
    args+=("$opt")
    [ "$option" != "$opt" ] && args+=("$(value_for "${option#*=}")")
    [ "$name" = FILE ] && args+=("$work/empty")
    "$admin" --port 1 --timeout 2 "${args[@]}" </dev/null >/dev/null 2>"$work/stderr"
    [ $? -eq 2 ] && grep -qF -- "$opt" "$work/stderr"
}

# The commands and global options of the main help.
help=$("$admin" --help)
commands=$(sed -n '/^命令:/,/^$/p' <<<"$help" | sed -n 's/^  \([a-z][a-z]*\(, [a-z][a-z]*\)*\)[ .A-Z]*  .*/\1/p' | tr -d ',')
globals=$(sed -n '/^选项:/,/^$/p' <<<"$help" | grep -o -- '--[a-z][a-z-]*' | grep -v -- '^--password$')
[ -n "$commands" ] || fail "found no commands in quarrow-admin --help"
[ "$(offers "")" = "$(sorted $commands $globals)" ] ||
    fail "quarrow-admin <TAB> offers '$(offers "")', the help shows '$(sorted $commands $globals)'"

for command in $commands; do
    table=$(usages "$command")
    [ -n "$table" ] || { fail "$command --help shows no usage"; continue; }
    verbs=$(cut -d';' -f1 <<<"$table" | grep -vx -- - | sort -u)
    if [ -n "$verbs" ]; then
        got=$(offers "$command" "")
        [ "$got" = "$(sorted $verbs)" ] || fail "'$command <TAB>' offers '$got', the help shows '$(sorted $verbs)'"
    fi
    while IFS=';' read -r verb options name; do
        words=("$command")
        [ "$verb" != - ] && words+=("$verb")
        [ "$name" = NAME ] && words+=(someone)
        expected=$(sorted $(for o in $options; do echo "${o%%=*}"; done))
        got=$(offers "${words[@]}" --)
        [ "$got" = "$expected" ] || fail "'${words[*]} --<TAB>' offers '$got', the help shows '$expected'"

        for option in $options; do
            ! refused "$command" "$verb" "$name" "$option" ||
                fail "'${words[*]} ${option%%=*}' is refused: $(cat "$work/stderr")"
        done
        # The options of the command's other subcommands are not this one's (a subcommand that
        # reads or writes a FILE takes any word as its name).
        [ "$name" = FILE ] && continue
        others=$(grep -v "^$verb;" <<<"$table" | cut -d';' -f2 | tr ' ' '\n' | sort -u)
        for option in $others; do
            [[ " $options " == *" ${option%%=*}"[=\ ]* ]] && continue
            refused "$command" "$verb" "$name" "$option" ||
                fail "'${words[*]} ${option%%=*}' is taken, its help does not show it: $(cat "$work/stderr")"
        done
    done <<<"$table"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "completion OK"
