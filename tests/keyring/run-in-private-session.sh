#!/usr/bin/env bash
# Runs a keyring test on a private D-Bus session bus that activates nothing by itself, in a
# throw-away home, either with a Secret Service provider (gnome-keyring, unlocked with a test
# password) or with none.
# Usage: run-in-private-session.sh with-provider|without-provider TEST_BINARY [ARGS...]
set -euo pipefail

if [ "${1:-}" = --inside ]; then
    mode=$2
    shift 2
    keyring=
    if [ "$mode" = with-provider ]; then
        printf '%s' test-login-password |
            gnome-keyring-daemon --foreground --unlock --components=secrets >"$HOME/keyring.log" 2>&1 &
        keyring=$!
        for _ in $(seq 100); do
            if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.ListNames 2>/dev/null | grep -q '"org.freedesktop.secrets"'; then
                break
            fi
            sleep 0.1
        done
    fi
    status=0
    QUARROW_KEYRING_MODE=$mode "$@" || status=$?
    if [ -n "$keyring" ]; then
        kill "$keyring" 2>/dev/null || true
        wait "$keyring" 2>/dev/null || true
        [ "$status" -eq 0 ] || cat "$HOME/keyring.log" >&2
    fi
    exit "$status"
fi

mode=$1
shift
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
cat >"$home/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$home/run</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
# No display: nothing may try to start a bus or a prompt of its own.
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" XDG_CURRENT_DESKTOP= \
    dbus-run-session --config-file="$home/session.conf" -- bash "$0" --inside "$mode" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
