#!/usr/bin/env bash
# Builds the fuzzers and runs each for a time, stopping at the first finding.
# Usage: scripts/fuzz.sh [seconds] [input...]    where an input is the name of a folder in fuzz/seeds
# What they learn stays in build/fuzz/corpus for the next run. A finding is saved in build/fuzz; to repeat it, give that
# file to its program in build/fuzz/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-180}
inputs=("${@:2}")
((${#inputs[@]})) || mapfile -t inputs < <(ls fuzz/seeds)

scripts/install-packages.sh build fuzz
cmake --preset fuzz
cmake --build --preset fuzz

for input in "${inputs[@]}"; do
    echo "Fuzzing $input for $seconds s"
    mkdir -p "build/fuzz/corpus/$input"
    "build/fuzz/fuzz/${input}Fuzzer" -max_total_time="$seconds" -timeout=20 -verbosity=0 -print_funcs=0 \
        -print_final_stats=1 -artifact_prefix="build/fuzz/$input-" "build/fuzz/corpus/$input" "fuzz/seeds/$input"
    # How far the corpus now reaches: the edges and the features that it covers.
    "build/fuzz/fuzz/${input}Fuzzer" -runs=0 "build/fuzz/corpus/$input" "fuzz/seeds/$input" 2>&1 | grep -a -m 1 DONE
done
