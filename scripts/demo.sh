#!/usr/bin/env bash
# Installs what is missing, builds, serves an archive of made-up prices on loopback, and runs the example client on it.
# Usage: scripts/demo.sh [period]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh build test
cmake --preset release --log-level=WARNING >/dev/null
cmake --build --preset release --target candles synthetic-archive

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The server ends when its input does, which is when this script does.
coproc server { build/release/examples/synthetic-archive; }
read -r port <&"${server[0]}"

client=(build/release/examples/candles 127.0.0.1 "$port" FAKE/USD "${1:-m15}" "$data")
printf '\n$ %s\n' "${client[*]}"
"${client[@]}"
