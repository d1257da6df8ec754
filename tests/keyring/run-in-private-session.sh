#!/usr/bin/env bash
# Runs a keyring test on a private D-Bus session bus that activates nothing by itself, in a
# throw-away home, either with a Secret Service provider (gnome-keyring, unlocked with a test
# password), with one that asks for a new keyring's password and that nobody answers (no keyring
# yet, and no prompter can start), or with none.
# Usage: run-in-private-session.sh with-provider|asking-provider|without-provider TEST_BINARY [ARGS...]
set -euo pipefail
source "$(dirname "$0")/../desktop/wait-for-name.sh"

if [ "${1:-}" = --inside ]; then
    mode=$2
    shift 2
    keyring=
    helpers=()
    if [ "$mode" != without-provider ]; then
        printf '%s' test-login-password |
            gnome-keyring-daemon --foreground --unlock --components=secrets >"$HOME/keyring.log" 2>&1 &
        keyring=$!
        wait_for_name org.freedesktop.secrets
        if [ "$mode" = asking-provider ]; then
            # The login keyring now exists; started again without its password, it is locked, and
            # the first write asks for the password through a prompt window on a display of its
            # own, which nobody answers.
            kill "$keyring"
            wait "$keyring" 2>/dev/null || true
            exec {displayfd}<> <(:)
            Xvfb -displayfd "$displayfd" -nolisten tcp -screen 0 800x600x24 >"$HOME/xvfb.log" 2>&1 &
            helpers+=($!)
            read -r -t 10 display <&"$displayfd"
            DISPLAY=":$display" /usr/libexec/gcr-prompter >"$HOME/prompter.log" 2>&1 &
            helpers+=($!)
            wait_for_name org.gnome.keyring.SystemPrompter
            gnome-keyring-daemon --foreground --components=secrets </dev/null >>"$HOME/keyring.log" 2>&1 &
            keyring=$!
            wait_for_name org.freedesktop.secrets
        fi
    fi
    status=0
    QUARROW_KEYRING_MODE=$mode "$@" || status=$?
    for helper in $keyring "${helpers[@]}"; do
        kill "$helper" 2>/dev/null || true
        wait "$helper" 2>/dev/null || true
    done
    if [ -n "$keyring" ] && [ "$status" -ne 0 ]; then
        cat "$HOME"/*.log >&2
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
