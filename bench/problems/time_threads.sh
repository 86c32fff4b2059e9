#!/usr/bin/env bash
# Times the bench solver on the thread problems with 1, 2, 4 and 8 root threads (a release
# build), checks every key it prints against the keys stored in the file, and prints one line
# per thread count: the wall time, the positions counted, the positions per second and the ratio
# of the one-thread time to this one (above 1: faster than one thread).
# Usage: bench/problems/time_threads.sh [FILE.epd [THREADS...]]
set -euo pipefail
cd "$(dirname "$0")/../.."
source ./setup.sh

source ./bench/problems/release_bench.sh
build_release_bench

problems="${1:-bench/problems/threads.epd}"
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8)
out=$(mktemp)
trap 'rm -f "$out"' EXIT

status=0
one_ms=""
printf "%7s %10s %12s %12s %8s\n" threads "wall ms" nodes "nodes/s" ratio
for threads in "${counts[@]}"; do
    start=$(date +%s%N)
    ./build/release/bench/brennack-bench --threads "$threads" "$problems" >"$out" ||
        fail "brennack-bench reported errors with $threads threads"
    end=$(date +%s%N)
    wall=$(( (end - start) / 1000000 ))
    [ "$wall" -gt 0 ] || wall=1
    # Each printed line against the "keys" opcode of the problem with the same id.
    while IFS= read -r line; do
        case "$line" in "#"* | "") continue ;; esac
        id=$(sed -n 's/.* id "\([^"]*\)".*/\1/p' <<<"$line")
        expected=$(sed -n 's/.* keys "\([^"]*\)".*/\1/p' <<<"$line")
        printed=$(grep -F "\"id\":\"$id\"" "$out" | sed -n 's/.*"keys":\[\([^]]*\)\].*/\1/p' | tr -d '"' | tr ',' ' ')
        if [ "$printed" != "$expected" ]; then
            echo "problem $id, $threads threads: printed keys '$printed', expected '$expected'" >&2
            status=1
        fi
    done <"$problems"
    nodes=$(sed -n 's/.*"nodes":\([0-9]*\).*/\1/p' "$out" | awk '{ s += $1 } END { print s + 0 }')
    [ -n "$one_ms" ] || one_ms=$wall
    awk -v t="$threads" -v w="$wall" -v n="$nodes" -v one="$one_ms" \
        'BEGIN { printf "%7d %10d %12d %12.0f %8.2f\n", t, w, n, n * 1000 / w, one / w }'
done
exit $status
