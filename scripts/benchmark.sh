#!/usr/bin/env bash
# Installs what is missing, builds, measures, and ends with a Markdown table. Run it on a quiet machine.
# Each figure is the median of repetitions that are shuffled among those of all the others.
# Usage: scripts/benchmark.sh [Google Benchmark options, such as --benchmark_filter=receive]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh build test peers benchmark
cmake --preset benchmark
cmake --build --preset benchmark
build/benchmark/benchmarks/Benchmarks --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true \
    --benchmark_display_aggregates_only=true "$@"
