#!/usr/bin/env bash
# Runs a test in one of the worlds a desktop user may give the program, in a throw-away home,
# never on the machine's own session bus nor on one that libdbus would start by itself:
#   no-bus            no session bus at all, and none may be started (autolaunch is off)
#   bus               a private session bus that activates nothing
#   keyring-unlocked  the private bus with gnome-keyring, its login keyring unlocked
#   keyring-asks      the private bus with gnome-keyring and no keyring yet: storing a password
#                     asks for a new keyring's password in a prompt nobody answers
#   accessibility     the private bus with the accessibility bus (at-spi2-core), Qt's bridge on
# The test learns the world from QUARROW_DESKTOP_MODE, and the keyring test from
# QUARROW_KEYRING_MODE (with-provider when a keyring answers, asking-provider when it asks, else
# without-provider).
# Usage: run-in-desktop-session.sh MODE TEST_BINARY [ARGS...]
set -euo pipefail

modes="no-bus bus keyring-unlocked keyring-asks accessibility"

source "$(dirname "$0")/wait-for-name.sh"

if [ "${1:-}" = --inside ]; then
    mode=$2
    shift 2
    helpers=()
    keyring_mode=without-provider
    case $mode in
    keyring-unlocked)
        printf '%s' test-login-password |
            gnome-keyring-daemon --foreground --unlock --components=secrets >"$HOME/keyring.log" 2>&1 &
        helpers+=($!)
        wait_for_name org.freedesktop.secrets
        keyring_mode=with-provider
        ;;
    keyring-asks)
        gnome-keyring-daemon --foreground --components=secrets >"$HOME/keyring.log" 2>&1 &
        helpers+=($!)
        wait_for_name org.freedesktop.secrets
        keyring_mode=asking-provider
        ;;
    accessibility)
        /usr/libexec/at-spi-bus-launcher --launch-immediately >"$HOME/at-spi.log" 2>&1 &
        helpers+=($!)
        wait_for_name org.a11y.Bus
        export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
        ;;
    esac
    status=0
    QUARROW_DESKTOP_MODE=$mode QUARROW_KEYRING_MODE=$keyring_mode "$@" || status=$?
    for helper in "${helpers[@]}"; do
        kill "$helper" 2>/dev/null || true
        wait "$helper" 2>/dev/null || true
    done
    if [ "$status" -ne 0 ]; then
        cat "$HOME"/*.log >&2 2>/dev/null || true
    fi
    exit "$status"
fi

mode=${1:-}
if [ -z "$mode" ] || ! [[ " $modes " == *" $mode "* ]] || [ $# -lt 2 ]; then
    echo "usage: $0 {${modes// /|}} TEST_BINARY [ARGS...]" >&2
    exit 2
fi
shift
home=$(mktemp -d)
helpers=()
cleanup() {
    for helper in "${helpers[@]}"; do
        kill "$helper" 2>/dev/null || true
        wait "$helper" 2>/dev/null || true
    done
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run" "$home/services"
world=(HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
       XDG_RUNTIME_DIR="$home/run" XDG_CURRENT_DESKTOP= DBUS_SESSION_BUS_ADDRESS=)

if [ "$mode" = no-bus ]; then
    # An address libdbus cannot use: it fails at once and never autolaunches a bus.
    exec env -u DISPLAY -u WAYLAND_DISPLAY "${world[@]}" DBUS_SESSION_BUS_ADDRESS=disabled: \
        bash "$0" --inside "$mode" "$@"
fi

prompter_display=
if [ "$mode" = keyring-asks ]; then
    # The prompter is activated on demand and shows its question on a display of its own,
    # where nobody answers it.
    cp /usr/share/dbus-1/services/org.gnome.keyring.SystemPrompter.service \
        /usr/share/dbus-1/services/org.gnome.keyring.PrivatePrompter.service "$home/services/"
    Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$home/xvfb.out" 2>/dev/null &
    helpers+=($!)
    for _ in $(seq 100); do
        [ -s "$home/xvfb.out" ] && break
        sleep 0.1
    done
    prompter_display=:$(head -n1 "$home/xvfb.out")
fi
cat >"$home/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$home/run</listen>
  <servicedir>$home/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
# The test's own windows go to the display it starts; what the bus starts (a prompter) goes to
# the prompter's display.
display_setting=(-u DISPLAY)
if [ -n "$prompter_display" ]; then
    display_setting=(DISPLAY="$prompter_display")
fi
env -u WAYLAND_DISPLAY "${display_setting[@]}" "${world[@]}" \
    dbus-run-session --config-file="$home/session.conf" -- bash "$0" --inside "$mode" "$@" \
    2> >(grep -v 'Failed to set fd limit' >&2)
