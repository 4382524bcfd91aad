#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test, installing first what the tests need.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-test-tools.sh

# Another folder may be given, so that several checks can run side by side.
build=${QUORVANE_BUILD_DIR:-build}
jobs=$(nproc)

cmake -S . -B "$build" -DQUORVANE_REQUIRE_TESTS=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer,
# which stop a test at the first fault they see.
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
# The other platforms' programs take no flag of the host's build, so they and
# their tests are left out here.
cmake -S . -B "$build-asan" -DQUORVANE_REQUIRE_TESTS=ON -DQUORVANE_BUILD_CROSS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers"
cmake --build "$build-asan" -j "$jobs"
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$build-asan" --output-on-failure -j "$jobs"

# Each fuzzer for a bounded time.
fuzz/run.sh 20 "$build-fuzz"
