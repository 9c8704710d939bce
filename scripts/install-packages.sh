#!/usr/bin/env bash
# Installs the Debian packages of the named groups that are missing: build, test, peers, lint, benchmark, fuzz.
set -euo pipefail

declare -A groups=(
    [build]="g++ cmake ninja-build pkg-config ca-certificates tzdata libarchive-dev libboost-dev libcctz-dev
             libcurl4-openssl-dev libexpat1-dev libsqlite3-dev"
    [test]="libgtest-dev libgmock-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev 7zip"
    [peers]="nginx-light tinyproxy-bin openssl"
    [lint]="clang-format clang-tidy"
    [benchmark]="libbenchmark-dev"
    [fuzz]="clang libclang-rt-14-dev"
)

missing=()
for group in "$@"; do
    for package in ${groups[$group]}; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
done
((${#missing[@]})) || exit 0

as_root=()
((EUID == 0)) || as_root=(sudo)
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
