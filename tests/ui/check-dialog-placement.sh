#!/usr/bin/env bash
# The real program under Xvfb with a window manager, as a user starts it: the connect dialog that
# opens at start (before the window manager has placed the main window) ends centred on the main
# window, and the main window keeps its title while the dialog is open.
# Usage: check-dialog-placement.sh PROGRAM
set -uo pipefail
program=$1

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || fail "$tool is needed: scripts/install-deps.sh"
done

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
sleep 1 # openbox takes a moment after announcing itself before it places windows as it will

# No session bus and no keyring of the machine's: a fresh user of our own.
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_SCALE_FACTOR
export QT_QPA_PLATFORM=xcb QUARROW_INTERFACE_KEYRING=none HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
export XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$HOME"

"$program" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")
sleep 2 # no polling meanwhile: a client's requests would change the order the windows show in
main="" dialog=""
for _ in $(seq 200); do
    main=$(xdotool search --onlyvisible --pid "$app" --name '^Quarrow server$' 2>/dev/null | head -1)
    dialog=$(xdotool search --onlyvisible --pid "$app" --name '^连接到服务器$' 2>/dev/null | head -1)
    [ -n "$main" ] && [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$main" ] && [ -n "$dialog" ] || fail "the main window and the connect dialog did not both show: $(cat "$work/program.log")"
sleep 1 # the window manager's last moves

centre() {
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}
read -r mx my <<<"$(centre "$main")"
read -r dx dy <<<"$(centre "$dialog")"
# Across, exactly; down, within a title bar (the dialog's frame is not known before it shows).
if [ $((mx - dx)) -lt -2 ] || [ $((mx - dx)) -gt 2 ] || [ $((my - dy)) -lt -30 ] || [ $((my - dy)) -gt 30 ]; then
    fail "the connect dialog's centre is at $dx,$dy, the main window's at $mx,$my"
fi
title=$(xdotool getwindowname "$main")
[ "$title" = "Quarrow server" ] || fail "the main window's title is \"$title\" while the dialog is open"
echo "dialog placement OK"
