#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzzers with clang and runs each for a bounded time, starting from
# a copy of its seed corpus so that what it finds stays out of the work tree.
#   fuzz/run.sh [SECONDS_EACH] [BUILD_FOLDER]
# A fault stops the run and names the folder that keeps the input showing it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
build=${2:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

# The longest input worth trying for each: a number text, 40 requests, a whole
# command tail, a command line with a conversation, a few lines of keys.
declare -A maxLength=([parse]=64 [format]=120 [cmdline]=160 [session]=1024 [terminal]=512)

work=$(mktemp -d)
for name in parse format cmdline session terminal; do
    corpus=$work/$name
    cp -r "fuzz/corpus/$name" "$corpus"
    seeds=$(ls "$corpus" | wc -l)
    if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -max_len="${maxLength[$name]}" \
        -print_final_stats=1 -artifact_prefix="$work/$name-" "$corpus" 2>"$work/$name.log"; then
        grep -v -E '^#[0-9]+' "$work/$name.log" | tail -40
        echo "fuzz_$name found a fault; its input and log are kept in $work"
        exit 1
    fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    echo "fuzz_$name: $executions executions in ${seconds} s, corpus $seeds seeds -> $(ls "$corpus" | wc -l) inputs"
done
rm -rf "$work"
