# Sourced by the timing scripts, from the repository root after setup.sh: builds the bench solver
# in a release build. Usage: build_release_bench [JOBS] (JOBS defaults to every processor).
build_release_bench() {
    install_packages
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENNACK_BUILD_GUI=OFF \
        -DBRENNACK_BUILD_BENCH=OFF >/dev/null || fail "configure failed"
    cmake --build build/release --target brennack-bench -j "${1:-$(jobs)}" >/dev/null || fail "build failed"
}
