#!/usr/bin/env bash
# Builds everything and runs every test, installing first what the tests need.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-test-tools.sh

# Another folder may be given, so that several checks can run side by side.
build=${QUORVANE_BUILD_DIR:-build}
jobs=$(nproc)

cmake -S . -B "$build"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
