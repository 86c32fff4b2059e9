#!/usr/bin/env bash
# Installs what is missing, builds with assertions, AddressSanitizer and UBSan, runs every test;
# then builds the test programs that start threads with ThreadSanitizer and runs them again.
# Warnings are errors in both builds. Last, when clang is there, every fuzz harness runs for a
# few seconds (tools/run_fuzz.sh, build/fuzz).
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
TSAN_TEST_DIRS=(threads registers search platform packing bench solve globreg tablebase gui_threads)
# The tests (ctest names: Suite.Test) left out of the ThreadSanitizer run, as a regular
# expression: the long random and differential suites, which the ASan run already covers. Most
# run on one thread, so ThreadSanitizer finds nothing there; the random tasks of the threaded
# solve take the paths of its sample suite, which stays in. Empty: run them all.
TSAN_EXCLUDE='AgreesWith|AgreeWith|Corpus'
# Seconds each fuzz harness runs.
FUZZ_SECONDS=10

install_packages
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DBRENNACK_SANITIZE=ON -DBRENNACK_WERROR=ON || fail "configure failed"
cmake --build build/test -j "$(jobs)" || fail "build failed"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test --output-on-failure -j "$(jobs)" || fail "tests failed"

# Line tables (-g1) are all a ThreadSanitizer report needs, and they build faster than -g.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DBRENNACK_TSAN=ON -DBRENNACK_WERROR=ON -DBRENNACK_BUILD_GUI=ON -DBRENNACK_BUILD_BENCH=OFF \
    || fail "ThreadSanitizer configure failed"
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
    export TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp:second_deadlock_stack=1"
    label_regex="^($(IFS='|'; echo "${tsan_labels[*]}"))\$"
    ctest --test-dir build/tsan --output-on-failure -j "$(jobs)" -L "$label_regex" \
        ${TSAN_EXCLUDE:+-E "$TSAN_EXCLUDE"} || fail "ThreadSanitizer tests failed"
fi

if command -v clang++ >/dev/null; then
    tools/run_fuzz.sh "$FUZZ_SECONDS" || fail "fuzz harnesses failed"
else
    echo "Fuzz harnesses: clang++ not found, skipped"
fi
