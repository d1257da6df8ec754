#!/usr/bin/env bash
# Builds and runs the whole test suite in the normal and the sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset tests"
  # As many tests at once as there are cores, up to 8: timing tests stay honest on small machines.
  jobs=$(nproc)
  [ "$jobs" -gt 8 ] && jobs=8
  ctest --preset "$preset" -j "$jobs"
done
