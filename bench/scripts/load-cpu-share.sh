#!/usr/bin/env bash
# The interface under the stand-in's --load preset: its share of one core and the stand-in's
# output backlog (bytes queued for the interface and not yet taken by its socket) over a
# measured window, beside the same interface connected to a quiet stand-in.
#
# Usage: bench/scripts/load-cpu-share.sh [SECONDS] [extra stand-in options]
# Needs a built default preset. Runs the window offscreen unless QT_QPA_PLATFORM says otherwise.
# Fails when the load did not happen (too few sessions or transfers, nothing read).
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
shift || true
standin=build/default/server/quarrow-server-standin
interface=build/default/src/app/quarrow-server-interface
[ -x "$standin" ] && [ -x "$interface" ] || { echo "load-cpu-share: build the default preset first" >&2; exit 2; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d "${TMPDIR:-/tmp}/quarrow-load.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
script=load-cpu-share
# shellcheck source=standin-session.sh
source "bench/scripts/standin-session.sh"

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
last_backlog_line() { grep '^backlog ' "$1" | tail -n 1; }
calc() { awk "BEGIN { print $* }"; }
field() { awk -v name="$2" '{for (i = 1; i < NF; i++) if ($i == name) print $(i + 1)}' <<<"$1"; }

# run NAME WARMUP SECONDS STAND-IN-OPTIONS...: prints one result line, leaves its figures in
# the variables r_cpu r_backlog_start r_backlog_end r_backlog_max r_read_rate r_sessions r_transfers.
run() {
  local name=$1 warmup=$2 window=$3
  shift 3
  local out="$work/$name.out"
  local port
  start_standin "$out" "$@"
  local standin_pid=${pids[-1]}
  write_interface_settings "$work/$name.xml" "$port"
  QUARROW_INTERFACE_SETTINGS="$work/$name.xml" QUARROW_INTERFACE_KEY="$work/$name.key" \
    "$interface" > "$work/$name.interface.log" 2>&1 &
  local interface_pid=$!
  pids+=("$interface_pid")
  sleep "$warmup"
  local start_line start_ticks start_rss start_time
  start_line=$(last_backlog_line "$out")
  start_ticks=$(cpu_ticks "$interface_pid")
  start_rss=$(rss_kib "$interface_pid")
  start_time=$(date +%s.%N)
  local max_backlog=0 minute_ticks=$start_ticks minute_time=$start_time minute_line=$start_line second=0
  for _ in $(seq "$window"); do
    sleep 1
    local b
    b=$(field "$(last_backlog_line "$out")" backlog)
    [ "${b:-0}" -gt "$max_backlog" ] && max_backlog=$b
    second=$((second + 1))
    # A share per minute as well, so a long run shows whether it stays flat.
    if [ $((second % 60)) -eq 0 ]; then
      local now_ticks now_time now_line
      now_ticks=$(cpu_ticks "$interface_pid")
      now_time=$(date +%s.%N)
      now_line=$(last_backlog_line "$out")
      printf '%-10s minute %3d  cpu %5.1f%%  read %.2f MiB/s  backlog %s  rss %s KiB\n' "$name" $((second / 60)) \
        "$(calc "100 * ($now_ticks - $minute_ticks) / $ticks_per_second / ($now_time - $minute_time)")" \
        "$(calc "($(field "$now_line" sent) - $(field "$minute_line" sent)) / ($now_time - $minute_time) / 1048576")" \
        "$(field "$now_line" backlog)" "$(rss_kib "$interface_pid")"
      minute_ticks=$now_ticks minute_time=$now_time minute_line=$now_line
    fi
  done
  local end_line end_ticks end_rss end_time
  end_line=$(last_backlog_line "$out")
  end_ticks=$(cpu_ticks "$interface_pid")
  end_rss=$(rss_kib "$interface_pid")
  end_time=$(date +%s.%N)
  kill "$interface_pid" "$standin_pid" 2>/dev/null || true
  wait "$interface_pid" "$standin_pid" 2>/dev/null || true

  local wall
  wall=$(calc "$end_time - $start_time")
  r_cpu=$(calc "100 * ($end_ticks - $start_ticks) / $ticks_per_second / $wall")
  r_backlog_start=$(field "$start_line" backlog)
  r_backlog_end=$(field "$end_line" backlog)
  r_backlog_max=$max_backlog
  r_read_rate=$(calc "($(field "$end_line" sent) - $(field "$start_line" sent)) / $wall / 1048576")
  r_sessions=$(field "$end_line" sessions)
  r_transfers=$(field "$end_line" transferring)
  printf '%-10s cpu %5.1f%% of one core  backlog start %s end %s max %s bytes  read %.2f MiB/s  sessions %s transferring %s  rss %s -> %s KiB\n' \
    "$name" "$r_cpu" "$r_backlog_start" "$r_backlog_end" "$r_backlog_max" "$r_read_rate" \
    "$r_sessions" "$r_transfers" "$start_rss" "$end_rss"
}

run quiet 5 15 --max-sessions 0
run load 15 "$seconds" --load "$@"

# The load must have happened: ten thousand sessions, most of them transferring (a transfer
# runs for most of a session), and bytes read.
if [ "${r_sessions:-0}" -lt 9000 ] || [ "${r_transfers:-0}" -lt 6000 ] ||
   [ "$(calc "$r_read_rate < 0.5")" -eq 1 ]; then
  echo "load-cpu-share: the load did not happen (sessions $r_sessions, transfers $r_transfers, read $r_read_rate MiB/s)" >&2
  exit 1
fi
echo "goals: cpu well under one core; backlog flat (end minus start $((r_backlog_end - r_backlog_start)) bytes)"
