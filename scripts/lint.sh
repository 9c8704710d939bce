#!/usr/bin/env bash
# Checks the formatting, the order of the layers, and what clang-tidy finds in the library and the example.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh build test lint
find include source tests benchmarks examples fuzz \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

# A folder includes only from those that source/CMakeLists.txt adds before it.
mapfile -t layers < <(sed -n 's/^add_layer(\(\w*\).*/\1/p' source/CMakeLists.txt)
for ((i = 0; i + 1 < ${#layers[@]}; ++i)); do
    later=$(IFS='|' && echo "${layers[*]:i+1}")
    if grep -rnE "#include \"($later)/" "source/${layers[i]}"; then
        echo "${layers[i]} includes from a layer above it" >&2
        exit 1
    fi
done

cmake --preset release --log-level=WARNING >/dev/null
find source examples/candles.cpp -name '*.cpp' -print0 |
    xargs -0 -P "$(nproc)" -n 1 clang-tidy -p build/release --quiet \
        --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-ignored-optimization-argument \
        2> >(grep -v 'warnings\? generated' >&2)
