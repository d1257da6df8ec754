#!/usr/bin/env bash
# Runs the libFuzzer targets, each for a while, with a 2-second limit per input so that a hang is
# a finding like a crash. New inputs go to build/fuzz/corpus/<name>/; the committed corpus in
# fuzz/corpus/<name>/ seeds each run. Findings (crash-*, timeout-*, oom-*) land in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  cat <<'TEXT'
Usage: scripts/run-fuzz.sh [--seconds N] [--runs N] [--jobs N] [TARGET...]
  --seconds N  run each target for N seconds (default 60)
  --runs N     stop each target after N executions instead (the time limit still applies)
  --jobs N     targets run side by side (default 2)
  TARGET       fuzz/TARGET.cpp; all targets when none is named
The build of the targets uses QUARROW_BUILD_JOBS jobs (default 6).
TEXT
}
seconds=60
runs=-1
jobs=2
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "run-fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
# Only the targets that run, and no more build jobs than the machine is shared for.
cmake --build --preset fuzz -j "${QUARROW_BUILD_JOBS:-6}" --target "${targets[@]}"
mkdir -p build/fuzz/findings
run_one() {
  local name="$1"
  mkdir -p "build/fuzz/corpus/$name"
  if build/fuzz/fuzz/"$name" -timeout=2 -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
       -artifact_prefix="build/fuzz/findings/$name-" "build/fuzz/corpus/$name" "fuzz/corpus/$name" \
       >"build/fuzz/$name.log" 2>&1; then
    echo "run-fuzz: $name: $(grep -m1 'stat::number_of_executed_units' "build/fuzz/$name.log" | awk '{print $2}') executions, no finding"
  else
    echo "run-fuzz: $name: FINDING, see build/fuzz/$name.log and build/fuzz/findings/" >&2
    return 1
  fi
}
export -f run_one
export seconds runs
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
