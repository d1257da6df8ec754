#!/usr/bin/env bash
# The window's stalls as a user feels them: the real interface, painted by Xvfb through the xcb
# platform under a window manager, against the stand-in, and beside it on the same display at
# the same time a bare Qt window. A probe loaded into both (bench/ui/probe) records the gaps of
# a 1 ms timer on their GUI threads; a gap is a stall.
#
# Usage: bench/scripts/gui-stall-xvfb.sh [CASE...]
#   idle65535   the full list of 65,535 sessions, logged on and idle, 60 s
#   busy65535   the full list of 65,535 sessions, all transferring (progress every second), 60 s
#   lines1000   1,000 log lines/s with 1,000 sessions transferring, 60 s
#   lines10000  10,000 log lines/s with 1,000 sessions transferring, 60 s
#   load        the stand-in's --load preset, 300 s (LOAD_SECONDS)
# With no case, all five. Needs a built default preset, Xvfb, openbox and xdotool
# (scripts/install-deps.sh). Fails when a load did not happen.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/default
standin=$build/server/quarrow-server-standin
interface=${INTERFACE:-$build/src/app/quarrow-server-interface}
bare=$build/bench/quarrow_bare_window
probe=$build/bench/libquarrow_stall_probe.so
for f in "$standin" "$interface" "$bare" "$probe"; do
  [ -e "$f" ] || { echo "gui-stall-xvfb: $f missing; build the default preset first" >&2; exit 2; }
done
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "gui-stall-xvfb: $tool is needed (scripts/install-deps.sh)" >&2; exit 2; }
done
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(idle65535 busy65535 lines1000 lines10000 load)

work=$(mktemp -d "${TMPDIR:-/tmp}/quarrow-stall.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
script=gui-stall-xvfb
# shellcheck source=standin-session.sh
source "bench/scripts/standin-session.sh"

# shellcheck source=stall-probe.sh
source "bench/scripts/stall-probe.sh"
start_display
probe_path=$(realpath "$probe")

# run NAME WARMUP SECONDS MIN_SESSIONS MIN_TRANSFERRING STAND-IN-OPTIONS...
# MIN_TRANSFERRING "idle": no session may transfer (the list was sent, nothing need be read since).
run() {
  local name=$1 warmup=$2 window=$3 min_sessions=$4 min_transferring=$5
  shift 5
  local out="$work/$name.standin"
  local port
  start_standin "$out" --seed 3 "$@"
  local standin_pid=${pids[-1]}
  write_interface_settings "$work/$name.xml" "$port"
  # The stand-in first reaches its sessions, so the interface gets them in the full list.
  for _ in $(seq 300); do
    [ "$(field "$(last_backlog "$out")" sessions)" -ge "$min_sessions" ] 2>/dev/null && break
    sleep 0.1
  done
  LD_PRELOAD="$probe_path" QUARROW_STALL_PROBE="$work/$name.interface.gaps" \
    QUARROW_INTERFACE_SETTINGS="$work/$name.xml" QUARROW_INTERFACE_KEY="$work/$name.key" \
    "$interface" > "$work/$name.interface.log" 2>&1 &
  local interface_pid=$!
  pids+=("$interface_pid")
  LD_PRELOAD="$probe_path" QUARROW_STALL_PROBE="$work/$name.bare.gaps" "$bare" > /dev/null 2>&1 &
  local bare_pid=$!
  pids+=("$bare_pid")
  sleep "$warmup"
  local mapped
  mapped=$(xdotool search --onlyvisible --name "Quarrow" 2>/dev/null | wc -l)
  local start_line start end_line end
  start_line=$(last_backlog "$out")
  start=$(now_ms)
  sleep "$window"
  end=$(now_ms)
  end_line=$(last_backlog "$out")
  local rss
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$interface_pid/status")
  kill "$interface_pid" "$bare_pid" "$standin_pid" 2>/dev/null || true
  wait "$interface_pid" "$bare_pid" "$standin_pid" 2>/dev/null || true

  local sessions transferring read_kib
  sessions=$(field "$end_line" sessions)
  transferring=$(field "$end_line" transferring)
  read_kib=$(( ($(field "$end_line" sent) - $(field "$start_line" sent)) / 1024 / window ))
  read -r i_max i_p99 i_16 i_33 i_n <<<"$(gaps "$work/$name.interface.gaps" "$start" "$end")"
  read -r b_max b_p99 b_16 b_33 b_n <<<"$(gaps "$work/$name.bare.gaps" "$start" "$end")"
  printf '%-10s %4ss  interface: max %6s ms  p99 %5s ms  >16 ms %4s  >33 ms %4s  ticks %6s | bare: max %6s ms  p99 %5s ms  >16 ms %4s  >33 ms %4s | sessions %s transferring %s read %s KiB/s rss %s KiB\n' \
    "$name" "$window" "$i_max" "$i_p99" "$i_16" "$i_33" "$i_n" "$b_max" "$b_p99" "$b_16" "$b_33" \
    "$sessions" "$transferring" "$read_kib" "$rss"
  # The load must have happened: the window was shown, the sessions were there, bytes were read
  # and both probes ticked through the window.
  local moved=$read_kib
  if [ "$min_transferring" = idle ]; then
    [ "${transferring:-1}" -eq 0 ] && moved=$(( $(field "$end_line" sent) / 1024 )) || moved=0
    min_transferring=0
  fi
  if [ "$mapped" -lt 1 ] || [ "${sessions:-0}" -lt "$min_sessions" ] ||
     [ "${transferring:-0}" -lt "$min_transferring" ] || [ "$moved" -lt 1 ] ||
     [ "$i_n" -lt $((window * 100)) ] || [ "$b_n" -lt $((window * 100)) ]; then
    echo "gui-stall-xvfb: the $name load did not happen (window shown $mapped, sessions $sessions, transferring $transferring, read $read_kib KiB/s, ticks $i_n/$b_n)" >&2
    exit 1
  fi
}

sessions_65535=(--sessions-per-second 100000 --max-sessions 65535 --session-seconds 3600
  --progress-interval-ms 1000 --log-lines-per-second 0)
sessions_1000=(--sessions-per-second 1000 --max-sessions 1000 --session-seconds 3600 --progress-interval-ms 1000)
for c in "${cases[@]}"; do
  case "$c" in
    idle65535)
      run idle65535 15 60 65535 idle "${sessions_65535[@]}" --idle-sessions ;;
    busy65535) run busy65535 15 60 65535 60000 "${sessions_65535[@]}" ;;
    lines1000) run lines1000 10 60 1000 1000 "${sessions_1000[@]}" --log-lines-per-second 1000 ;;
    lines10000) run lines10000 10 60 1000 1000 "${sessions_1000[@]}" --log-lines-per-second 10000 ;;
    load) run load 15 "${LOAD_SECONDS:-300}" 9000 6000 --load ;;
    *) echo "gui-stall-xvfb: unknown case $c" >&2; exit 2 ;;
  esac
done
echo "goals: idle65535 max <= 16 ms (busy65535: no goal, for comparison); lines1000 max <= 2x bare; lines10000 max <= 33 ms; load p99 <= 5 ms and none > 33 ms"
