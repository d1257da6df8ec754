#!/usr/bin/env bash
# Runs a test program as a client of a private weston (its headless backend) through Qt's
# wayland platform: no X display, no session bus, and a runtime folder of its own.
# Usage: run-in-weston.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
command -v weston >/dev/null || { echo "weston is needed: scripts/install-deps.sh" >&2; exit 1; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=""
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

unset DISPLAY DBUS_SESSION_BUS_ADDRESS WAYLAND_SOCKET
export XDG_RUNTIME_DIR=$runtime
# --debug lets weston-screenshooter take pictures; pixman renders without a GPU.
weston --backend=headless-backend.so --use-pixman --debug --no-config --idle-time=0 \
    --width=1280 --height=800 --socket=quarrow-test >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [ -S "$runtime/quarrow-test" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$runtime/quarrow-test" ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi
export WAYLAND_DISPLAY=quarrow-test QT_QPA_PLATFORM=wayland QUARROW_SCREENSHOT_COMMAND=weston-screenshooter
# libwayland-client and Qt's wayland plugin keep a few allocations until exit; the sanitizer
# build checks our own code for leaks in the offscreen runs of the same tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$@"
