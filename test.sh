#!/usr/bin/env bash
# Installs what is missing, builds with assertions, AddressSanitizer and UBSan, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source ./setup.sh

install_packages
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DBRENNACK_SANITIZE=ON || fail "configure failed"
cmake --build build/test -j "$(jobs)" || fail "build failed"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j "$(jobs)" || fail "tests failed"
