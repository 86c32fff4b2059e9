#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source ./setup.sh

install_packages
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRENNACK_BUILD_BENCH=OFF || fail "configure failed"
# The bench solver (build/release/bench/brennack-bench) is built beside the program.
cmake --build build/release --target brennack brennack-bench -j "$(jobs)" || fail "build failed"
exec ./build/release/brennack "$@"
