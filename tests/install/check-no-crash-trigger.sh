#!/usr/bin/env bash
# The program as it ships ignores the variable with which the tests crash a test build on purpose:
# started with QUARROW_CRASH_TEST=segv, it still runs well after a test build would have crashed.
# Usage: check-no-crash-trigger.sh PROGRAM
set -uo pipefail
program=$1

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A fresh user of our own, no display, no session bus and no keyring of the machine's.
unset WAYLAND_DISPLAY DISPLAY QT_SCALE_FACTOR
export DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=offscreen QUARROW_INTERFACE_KEYRING=none
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state
export XDG_RUNTIME_DIR=$work QUARROW_CRASH_TEST=segv QUARROW_CRASH_TEST_ANSWERS=no,no
mkdir -p "$HOME"

"$program" >"$work/output" 2>&1 &
pid=$!

ended() {
    wait "$pid"
    local status=$?
    pid=
    cat "$work/output" >&2
    if [ "$status" -gt 128 ]; then
        fail "$program honours QUARROW_CRASH_TEST: it ended by SIG$(kill -l $((status - 128)))"
    fi
    fail "$program honours QUARROW_CRASH_TEST or did not start: it ended with status $status"
}

# Up: its window system loaded and asleep in the event loop at ten looks in a row. A test build
# fires the crash a moment after its event loop starts.
idle=0
for _ in $(seq 3000); do
    kill -0 "$pid" 2>/dev/null || ended
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null)
    if [ "$state" = S ] && grep -q libqoffscreen "/proc/$pid/maps" 2>/dev/null; then
        idle=$((idle + 1))
        [ "$idle" -ge 10 ] && break
    else
        idle=0
    fi
    sleep 0.02
done
[ "$idle" -ge 10 ] || fail "$program did not come up within a minute"
sleep 3
kill -0 "$pid" 2>/dev/null || ended
echo "$program ignores QUARROW_CRASH_TEST"
