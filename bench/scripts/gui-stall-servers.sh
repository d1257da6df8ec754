#!/usr/bin/env bash
# The window's stalls with several servers open, against its own one-server figure in the same
# run: the real interface painted by Xvfb through xcb under a window manager, beside a bare Qt
# window on the same display, each with the stall probe (bench/ui/probe) recording the gaps of a
# 1 ms timer on its GUI thread.
#
#   one   one stand-in, 1,000 sessions transferring, 1,000 log lines/s
#   ten   ten stand-ins (a tab each, opened at start), 1,000 sessions transferring and
#         100 log lines/s each: the same 1,000 lines/s in total
#   switch  ten as above while the user walks round the tabs with Ctrl+PgDown, a switch
#         every half second (once, after the rounds; no goal, for comparison)
#
# Usage: bench/scripts/gui-stall-servers.sh [ROUNDS]
# Runs one and ten by turns, ROUNDS times each (default 3), SECONDS (default 60) each, so that
# the machine's load falls on both alike; prints every run, the medians and the ratio ten/one of
# the interface's max stall (goal: at most 2). Needs a built default preset, Xvfb, openbox and
# xdotool (scripts/install-deps.sh). Fails when a load did not happen.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/default
standin=$build/server/quarrow-server-standin
interface=${INTERFACE:-$build/src/app/quarrow-server-interface}
bare=$build/bench/quarrow_bare_window
probe=$build/bench/libquarrow_stall_probe.so
script=gui-stall-servers
for f in "$standin" "$interface" "$bare" "$probe"; do
  [ -e "$f" ] || { echo "$script: $f missing; build the default preset first" >&2; exit 2; }
done
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "$script: $tool is needed (scripts/install-deps.sh)" >&2; exit 2; }
done
rounds=${1:-3}
window=${SECONDS_PER_RUN:-60}
warmup=15

work=$(mktemp -d "${TMPDIR:-/tmp}/quarrow-servers.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
# shellcheck source=standin-session.sh
source "bench/scripts/standin-session.sh"
# shellcheck source=stall-probe.sh
source "bench/scripts/stall-probe.sh"
start_display
probe_path=$(realpath "$probe")

sessions_1000=(--sessions-per-second 1000 --max-sessions 1000 --session-seconds 3600 --progress-interval-ms 1000)

# figure LINE NAME: a backlog line's figure, 0 when the line has none.
figure() {
  local value
  value=$(field "$1" "$2")
  echo "${value:-0}"
}

# switch_tabs WINDOW UNTIL_MS: Ctrl+PgDown (to the next server, round) every half second until
# UNTIL_MS; sets $switches, $switched (title changes seen) and $titles (different titles seen).
switch_tabs() {
  local w=$1 until=$2 before after
  switches=0 switched=0
  xdotool windowactivate --sync "$w" 2>/dev/null || true
  before=$(xdotool getwindowname "$w")
  echo "$before" > "$work/titles"
  while [ "$(now_ms)" -lt "$until" ]; do
    xdotool key ctrl+Next
    switches=$((switches + 1))
    sleep 0.5
    after=$(xdotool getwindowname "$w")
    if [ "$after" != "$before" ]; then switched=$((switched + 1)); fi
    echo "$after" >> "$work/titles"
    before=$after
  done
  titles=$(sort -u "$work/titles" | wc -l)
}

# run NAME SERVERS LINES_PER_SECOND_EACH [switch]: one measured run; appends its figures to
# $work/NAME.runs.
run() {
  local name=$1 count=$2 lines=$3 switching=${4:-}
  local outs=() ports=() standin_pids=() i port
  for ((i = 0; i < count; i++)); do
    outs+=("$work/$name.$i.standin")
    start_standin "${outs[i]}" --seed $((3 + i)) "${sessions_1000[@]}" --log-lines-per-second "$lines"
    standin_pids+=("${pids[-1]}")
    ports+=("$port")
  done
  write_servers_settings "$work/$name.xml" "${ports[@]}"
  # Each stand-in first reaches its sessions, so the interface gets them in the full list.
  for out in "${outs[@]}"; do
    for _ in $(seq 300); do
      [ "$(field "$(last_backlog "$out")" sessions)" -ge 1000 ] 2>/dev/null && break
      sleep 0.1
    done
  done
  rm -f "$work/$name.interface.gaps" "$work/$name.bare.gaps"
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
  local start_lines=() start end switches=0 switched=0 titles=0
  for out in "${outs[@]}"; do start_lines+=("$(last_backlog "$out")"); done
  start=$(now_ms)
  if [ -n "$switching" ]; then
    switch_tabs "$(xdotool search --onlyvisible --name "Quarrow" | head -n 1)" $((start + window * 1000))
  else
    sleep "$window"
  fi
  end=$(now_ms)
  local rss
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$interface_pid/status")
  # The interface is still connected at the window's end: the stand-ins' lines say so.
  sleep 1.1
  kill "$interface_pid" "$bare_pid" "${standin_pids[@]}" 2>/dev/null || true
  wait "$interface_pid" "$bare_pid" "${standin_pids[@]}" 2>/dev/null || true

  # The load must have happened on every server: its sessions were there and transferring, the
  # interface was logged on at the end and read from it through the window.
  local logged=0 slowest="" end_line read_kib sessions=0 transferring=0 faults=""
  for ((i = 0; i < count; i++)); do
    end_line=$(last_backlog "${outs[i]}")
    read_kib=$(( ($(figure "$end_line" sent) - $(figure "${start_lines[i]}" sent)) / 1024 / window ))
    if [ -z "$slowest" ] || [ "$read_kib" -lt "$slowest" ]; then slowest=$read_kib; fi
    sessions=$((sessions + $(figure "$end_line" sessions)))
    transferring=$((transferring + $(figure "$end_line" transferring)))
    if [ "$(figure "$end_line" loggedon)" -eq 1 ]; then logged=$((logged + 1)); fi
    if [ "$(figure "$end_line" loggedon)" -ne 1 ] || [ "$(figure "$end_line" sessions)" -lt 1000 ] ||
       [ "$(figure "$end_line" transferring)" -lt 1000 ] || [ "$read_kib" -lt 1 ]; then
      faults+=" [server $((i + 1)): $end_line; read $read_kib KiB/s]"
    fi
  done
  local i_max i_p99 i_16 i_33 i_n b_max b_p99 b_16 b_33 b_n
  read -r i_max i_p99 i_16 i_33 i_n <<<"$(gaps "$work/$name.interface.gaps" "$start" "$end")"
  read -r b_max b_p99 b_16 b_33 b_n <<<"$(gaps "$work/$name.bare.gaps" "$start" "$end")"
  printf '%-6s %3ss  interface: max %6s ms  p99 %5s ms  >16 ms %4s  >33 ms %4s  ticks %6s | bare: max %6s ms  p99 %5s ms  >16 ms %4s  >33 ms %4s | logged on %s/%s sessions %s transferring %s slowest read %s KiB/s rss %s KiB\n' \
    "$name" "$window" "$i_max" "$i_p99" "$i_16" "$i_33" "$i_n" "$b_max" "$b_p99" "$b_16" "$b_33" \
    "$logged" "$count" "$sessions" "$transferring" "$slowest" "$rss"
  if [ -n "$switching" ]; then
    echo "       tab switches $switched of $switches, $titles tabs shown"
    [ "$switched" -eq "$switches" ] && [ "$titles" -eq "$count" ] ||
      faults+=" [the tabs did not switch: $switched of $switches, $titles of $count shown]"
  fi
  if [ "$mapped" -lt 1 ] || [ -n "$faults" ] ||
     [ "$i_n" -lt $((window * 100)) ] || [ "$b_n" -lt $((window * 100)) ]; then
    echo "$script: the $name load did not happen (window shown $mapped, ticks $i_n/$b_n)$faults" >&2
    exit 1
  fi
  echo "$i_max $i_p99 $i_16 $i_33 $b_max $b_p99 $b_16 $b_33" >> "$work/$name.runs"
}

for ((r = 0; r < rounds; r++)); do
  run one 1 1000
  run ten 10 100
done
run switch 10 100 switch

# median FILE COLUMN
median() { awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[++n] = $1 } END { print v[int((n + 1) / 2)] }'; }
for name in one ten; do
  printf 'median %-6s interface: max %6s ms  p99 %5s ms  >16 ms %4s  >33 ms %4s | bare: max %6s ms  p99 %5s ms  >16 ms %4s  >33 ms %4s\n' \
    "$name" "$(median "$work/$name.runs" 1)" "$(median "$work/$name.runs" 2)" "$(median "$work/$name.runs" 3)" \
    "$(median "$work/$name.runs" 4)" "$(median "$work/$name.runs" 5)" "$(median "$work/$name.runs" 6)" \
    "$(median "$work/$name.runs" 7)" "$(median "$work/$name.runs" 8)"
done
awk -v one="$(median "$work/one.runs" 1)" -v ten="$(median "$work/ten.runs" 1)" \
  'BEGIN { r = one > 0 ? ten / one : 0; printf "ratio ten/one of the max stall: %.2f (goal: at most 2) %s\n", r, r <= 2 ? "met" : "MISSED" }'
