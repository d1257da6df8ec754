#!/usr/bin/env bash
# Builds and runs the whole test suite in the normal and the sanitizer builds.
# The tests mostly wait (on displays, buses, crashing programs): while the normal build's tests
# run, the sanitizer build goes on beside them at idle priority, so that it takes only the
# processor time the tests leave unused and their timing stays honest.
set -euo pipefail
cd "$(dirname "$0")/.."

# As many tests at once as there are cores, up to 8: timing tests stay honest on small machines.
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

for preset in default asan; do
  cmake --preset "$preset" >/dev/null
done

echo "== default build"
cmake --build --preset default

echo "== asan build (beside the default tests, its output in build/asan-build.log)"
mkdir -p build
# In a session of its own, so that a failed or interrupted run ends the whole build.
setsid --wait chrt --idle 0 cmake --build --preset asan >build/asan-build.log 2>&1 &
asan_build=$!
trap 'kill -- "-$asan_build" 2>/dev/null || true' EXIT

echo "== default tests"
ctest --preset default -j "$jobs"

if ! wait "$asan_build"; then
  cat build/asan-build.log
  echo "run-tests: the asan build failed" >&2
  exit 1
fi
trap - EXIT
tail -n 1 build/asan-build.log

echo "== asan tests"
ctest --preset asan -j "$jobs"
