# shellcheck shell=bash
# Sourced by the painted stall benchmarks: their own display and window manager, and the gaps the
# probe (bench/ui/probe) recorded. Needs $work and the array pids.

# start_display: Xvfb and openbox of our own, with no session bus and no keyring.
start_display() {
  exec 5> "$work/display"
  Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY
  openbox > "$work/openbox.log" 2>&1 &
  pids+=($!)
  sleep 1
  export QT_QPA_PLATFORM=xcb QUARROW_INTERFACE_KEYRING=none
  unset DBUS_SESSION_BUS_ADDRESS
}

now_ms() { date +%s%3N; }

# gaps FILE FROM TO: "max p99 over16 over33 ticks" of the gaps (ms) recorded in [FROM, TO].
gaps() {
  awk -v from="$2" -v to="$3" '$1 >= from && $1 <= to { print $2 / 1000.0 }' "$1" | sort -g |
    awk '{ g[++n] = $1; if ($1 > 16) over16++; if ($1 > 33) over33++ }
      END {
        if (n == 0) { print "0 0 0 0 0"; exit }
        p = int(n * 0.99); if (p < 1) p = 1
        printf "%.1f %.1f %d %d %d\n", g[n], g[p], over16, over33, n
      }'
}
