#!/usr/bin/env bash
# Installs what is missing, builds a release build in the repository and starts the program in
# the folder run.sh was called from: the program keeps its files (options.ini, zeduzEDI.log,
# myChessProblems.cp, its data folders) in its current folder.
set -euo pipefail
caller_dir="$(pwd)"
repo_dir="$(cd "$(dirname "$0")" && pwd)"
cd "$repo_dir"
source ./setup.sh

install_packages
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRENNACK_BUILD_BENCH=OFF || fail "configure failed"
# The bench solver and the precalculated-data command (build/release/bench/brennack-bench,
# brennack-precalc) are built beside the program.
cmake --build build/release --target brennack brennack-bench brennack-precalc -j "$(jobs)" || fail "build failed"
cd "$caller_dir"
# The precalculated data of every 3- and 4-men type the caller's Precalc folder lacks (once, minutes).
"$repo_dir/build/release/bench/brennack-precalc" --dir "$caller_dir" generate-missing || echo "run.sh: the precalculated data could not all be made; the program starts without them" >&2
# Without a display Qt would abort with its plugin message.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start run.sh in a desktop session," \
        "or set QT_QPA_PLATFORM (e.g. QT_QPA_PLATFORM=offscreen)" >&2
    exit 1
fi
exec "$repo_dir/build/release/brennack" "$@"
