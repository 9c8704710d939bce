#!/usr/bin/env bash
# Installs the release build into a temporary folder, and builds the example against that copy both ways.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install build/release --prefix "$work/prefix" >/dev/null

cmake -S examples -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cmake"

export PKG_CONFIG_PATH=$(dirname "$(find "$work/prefix" -name ortivel2.pc)")
libdir=$(pkg-config --variable=libdir ortivel2)
c++ -std=c++17 examples/candles.cpp $(pkg-config --cflags --libs ortivel2) -Wl,-rpath,"$libdir" -o "$work/candles"

# The installed headers ask for no more than C++11.
echo '#include <ortivel/ortivel.h>' >"$work/headers.cpp"
c++ -std=c++11 -pedantic -Wall -Wextra -Werror $(pkg-config --cflags ortivel2) -fsyntax-only "$work/headers.cpp"

# Each must get as far as an answer from the library.
for client in "$work/cmake/candles" "$work/candles"; do
    answer=$("$client" "" 80 EUR/USD m1 "$work/data" 2>&1 || true)
    grep -q "NULL or empty string" <<<"$answer"
done

# Nothing is exported but the factories, the calendar, the proxy settings and the interfaces' type information.
public='ortivel::(OrtivelFactory2?|LoadQuotesRequestFactory|CandlePeriod)::|CProxyConfig|(ortivel|zqtool3)::(I[A-Z]\w+|Task|LoadQuotesRequest)\b'
if nm -DC --defined-only "$libdir/libortivel2.so" | cut -d' ' -f3- | grep -vE "^([a-z ]+ for )?($public)"; then
    echo "The symbols above should not be exported" >&2
    exit 1
fi
echo "The installed package works"
