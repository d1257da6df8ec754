#!/usr/bin/env bash
# Builds the program and the server stand-in and starts them; filled in with the main window.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
echo "The main window is not built yet; the test suite runs with scripts/run-tests.sh."
