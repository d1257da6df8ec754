# Sourced by the scripts that run tests on a private session bus.
# wait_for_name NAME: waits until NAME is owned on the session bus; fails after ten seconds.
wait_for_name() {
    for _ in $(seq 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.ListNames 2>/dev/null | grep -q "\"$1\""; then
            return 0
        fi
        sleep 0.1
    done
    echo "$(basename "$0"): $1 did not appear on the bus" >&2
    return 1
}
