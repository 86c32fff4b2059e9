#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang in build/fuzz (the library and the
# harnesses only) and runs each for SECONDS on a scratch copy of its seeds (tests/fuzz/seeds/<name>/
# and the fixture files named below), with the words of tests/fuzz/<name>.dict when there is one.
# A finding (a crash, a sanitizer report, an exception the reader does not document, a broken
# promise) fails the run; its input is kept in build/fuzz/findings/<name>/ and replays with
# build/fuzz/fuzz/fuzz_<name> <input>.
#
#   tools/run_fuzz.sh SECONDS [NAME...]    NAME: cp_file, fen, ...; all harnesses without one
set -euo pipefail
cd "$(dirname "$0")/.."
source ./setup.sh

# Fixture files the tests and the bench solver read, added to the seeds of a harness.
declare -A FIXTURE_SEEDS=(
    [cp_file]="bench/problems/sample.cp"
    [epd]="bench/problems/sample.epd"
)

usage() { echo "usage: tools/run_fuzz.sh SECONDS [NAME...]" >&2; exit 2; }
[ $# -ge 1 ] && [[ "$1" =~ ^[1-9][0-9]*$ ]] || usage
seconds=$1
shift

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for harness in tests/fuzz/*_fuzz.cpp; do
        harness=${harness##*/}
        names+=("${harness%_fuzz.cpp}")
    done
fi
for name in "${names[@]}"; do
    [ -f "tests/fuzz/${name}_fuzz.cpp" ] || fail "no harness tests/fuzz/${name}_fuzz.cpp"
done

# clang warns of things gcc does not: the gcc builds of test.sh keep warnings as errors.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DBRENNACK_FUZZ=ON -DBRENNACK_BUILD_GUI=OFF -DBRENNACK_BUILD_BENCH=OFF \
    >/dev/null || fail "fuzz configure failed"
cmake --build build/fuzz -j "$(jobs)" --target brennack_fuzz || fail "fuzz build failed"

# The corpus grows in a scratch folder, so the seeds in the tree stay as they are; the harnesses'
# own temporary folders go there too, one for each harness.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brennack_fuzz_run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tmp"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one harness; its log is $scratch/<name>.log, and $scratch/<name>.failed marks a finding.
run_harness() {
    local name=$1
    local corpus="$scratch/corpus/$name"
    local findings="$PWD/build/fuzz/findings/$name"
    mkdir -p "$corpus" "$findings" "$scratch/tmp/$name"
    if [ -d "tests/fuzz/seeds/$name" ]; then
        cp -R "tests/fuzz/seeds/$name/." "$corpus/"
    fi
    local fixture
    for fixture in ${FIXTURE_SEEDS[$name]:-}; do
        cp "$fixture" "$corpus/"
    done
    local options=(-max_total_time="$seconds" -timeout=25 -artifact_prefix="$findings/")
    if [ -f "tests/fuzz/$name.dict" ]; then
        options+=(-dict="tests/fuzz/$name.dict")
    fi
    TMPDIR="$scratch/tmp/$name" "build/fuzz/fuzz/fuzz_$name" "${options[@]}" "$corpus" >"$scratch/$name.log" 2>&1 ||
        touch "$scratch/$name.failed"
}

# The harnesses run side by side, one per processor.
running=0
for name in "${names[@]}"; do
    if [ "$running" -ge "$(jobs)" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_harness "$name" &
    running=$((running + 1))
done
wait || true

failed=()
for name in "${names[@]}"; do
    log="$scratch/$name.log"
    if [ ! -e "$scratch/$name.failed" ]; then
        echo "fuzz_$name: $(grep -E '^Done [0-9]+ runs' "$log" || echo done), no finding"
    else
        tail -n 40 "$log" >&2
        echo "fuzz_$name: FINDING, input kept in build/fuzz/findings/$name/" >&2
        failed+=("$name")
    fi
done
[ ${#failed[@]} -eq 0 ] || fail "fuzz findings in: ${failed[*]}"
