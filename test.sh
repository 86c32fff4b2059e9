#!/usr/bin/env bash
# Installs what is missing, checks the sources' layout (clang-format), builds with assertions,
# AddressSanitizer and UBSan, runs every test; then builds the test programs that start threads
# with ThreadSanitizer and runs them again.
# Warnings are errors in both builds. Last, when clang is there, every fuzz harness runs for a
# few seconds (tools/run_fuzz.sh, build/fuzz). At its end it prints each step's wall time.
set -euo pipefail
cd "$(dirname "$0")"
source ./setup.sh

# The tests/ folders whose test programs start threads: built a second time with
# ThreadSanitizer (build/tsan) and run there. A folder without a test program is skipped, so a
# folder may be named before it exists. tests/board is left out although two of its tests start
# threads (the king-route cache's lock and the pause of a route search): the platform and search
# tests run that lock and that control, and its program costs as much to build as the library.
# gui_threads is not a folder: it is the program of the window's tests that start threads
# (CMakeLists.txt), built with the window's library; the other window tests stay out.
TSAN_TEST_DIRS=(threads registers search platform packing bench solve globreg tablebase shell gui_threads)
# The tests left out of the ThreadSanitizer run, as GoogleTest patterns: the long random and
# differential suites, which the ASan run already covers. Most run on one thread, so
# ThreadSanitizer finds nothing there; the random tasks of the threaded solve take the paths of
# its sample suite, which stays in. Empty: run them all.
TSAN_EXCLUDE='*AgreesWith*:*AgreeWith*:*Corpus*'
# Seconds each fuzz harness runs.
FUZZ_SECONDS=10

# ctest's jobs: JOBS_PER_PROCESSOR per processor. A computing test entry takes that many
# (CMakeLists.txt), a window's entry, which mostly waits, one.
JOBS_PER_PROCESSOR=4
test_jobs() { echo $((JOBS_PER_PROCESSOR * $(jobs))); }

# Each step's name and wall seconds, printed when the script ends, whether it passed or not.
step_names=()
step_seconds=()
step_started=0
step_begin() { step_names+=("$1"); step_started=$SECONDS; }
step_end() { step_seconds+=($((SECONDS - step_started))); }
print_steps() {
    local i
    echo "Steps (wall time):"
    for i in "${!step_names[@]}"; do
        if [ "$i" -lt ${#step_seconds[@]} ]; then
            printf '  %-16s %4d min %02d s\n' "${step_names[$i]}" $((step_seconds[i] / 60)) $((step_seconds[i] % 60))
        else
            printf '  %-16s did not finish\n' "${step_names[$i]}"
        fi
    done
}
trap print_steps EXIT

# The test cases one ctest run ran: each test entry writes its GoogleTest results to
# <build>/test-results/; the entries that are no GoogleTest program count once each.
count_cases() {
    local build=$1
    local cases
    cases=$(cat "$build"/test-results/*.xml 2>/dev/null | grep -c '<testcase ' || true)
    echo "$2: $cases test cases run"
}

install_packages
step_begin format
# Every source keeps to .clang-format; the files that differ are named.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror ||
    fail "sources differ from .clang-format: run clang-format -i on the files named"
step_end
step_begin configure
# Line tables (-g1) are all a sanitizer report needs, and they build a third faster than -g. The
# test programs' own code builds at -O0: twice as fast to compile, and the tests run as fast, since
# their time goes to the engine, which keeps -O1.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DBRENNACK_TEST_CXX_FLAGS=-O0 -DBRENNACK_SANITIZE=ON -DBRENNACK_WERROR=ON \
    -DBRENNACK_CTEST_JOBS_PER_PROCESSOR=$JOBS_PER_PROCESSOR ||
    fail "configure failed"
step_end
step_begin build
cmake --build build/test -j "$(jobs)" || fail "build failed"
step_end
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step_begin "ASan tests"
rm -rf build/test/test-results
ctest --test-dir build/test --output-on-failure -j "$(test_jobs)" || fail "tests failed"
count_cases build/test "ASan+UBSan"
step_end

step_begin "TSan build"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DBRENNACK_TEST_CXX_FLAGS=-O0 \
    -DBRENNACK_TSAN=ON -DBRENNACK_WERROR=ON -DBRENNACK_CTEST_JOBS_PER_PROCESSOR=$JOBS_PER_PROCESSOR \
    -DBRENNACK_BUILD_GUI=ON -DBRENNACK_BUILD_BENCH=OFF \
    -DBRENNACK_TEST_EXCLUDE="$TSAN_EXCLUDE" || fail "ThreadSanitizer configure failed"
known_targets=$(ninja -C build/tsan -t targets all) || fail "ThreadSanitizer configure failed"
tsan_targets=()
tsan_labels=()
for dir in "${TSAN_TEST_DIRS[@]}"; do
    if grep -q "^test_${dir}:" <<<"$known_targets"; then
        tsan_targets+=("test_${dir}")
        tsan_labels+=("$dir")
    else
        echo "ThreadSanitizer: no test program for tests/${dir}, skipped"
    fi
done
if [ ${#tsan_targets[@]} -gt 0 ]; then
    cmake --build build/tsan -j "$(jobs)" --target "${tsan_targets[@]}" || fail "ThreadSanitizer build failed"
fi
step_end
step_begin "TSan tests"
if [ ${#tsan_targets[@]} -gt 0 ]; then
    export TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp:second_deadlock_stack=1"
    label_regex="^($(IFS='|'; echo "${tsan_labels[*]}"))\$"
    rm -rf build/tsan/test-results
    ctest --test-dir build/tsan --output-on-failure -j "$(test_jobs)" -L "$label_regex" || fail "ThreadSanitizer tests failed"
    count_cases build/tsan "ThreadSanitizer"
fi
step_end

step_begin fuzz
if command -v clang++ >/dev/null; then
    tools/run_fuzz.sh "$FUZZ_SECONDS" || fail "fuzz harnesses failed"
else
    echo "Fuzz harnesses: clang++ not found, skipped"
fi
step_end
