#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian packages the build needs.
set -euo pipefail

# clang and its runtime libraries (libFuzzer, the sanitizers) build the fuzz harnesses;
# clang-format checks the sources' layout in test.sh.
BRENNACK_PACKAGES=(cmake ninja-build g++ pkg-config python3 qt6-base-dev libcurl4-openssl-dev
    nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
    clang-format)

fail() { echo "error: $*" >&2; exit 1; }

install_packages() {
    local missing=()
    for p in "${BRENNACK_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        fail "missing packages: ${missing[*]} (run as root, or install them with apt-get)"
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || fail "apt-get update failed"
    apt-get install -y -qq "${missing[@]}" || fail "apt-get install failed"
}

jobs() {
    local n
    n=$(nproc 2>/dev/null || echo 2)
    echo "$n"
}
