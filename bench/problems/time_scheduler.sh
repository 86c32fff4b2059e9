#!/usr/bin/env bash
# Times the bench solver on long direct mates with the scheduler levels on (the default option 5)
# and off (-1), 4 root threads, in a release build. Prints, per setting and problem, the keys,
# the wall time and the processor time per wall second: slot threads spin and sleep while held
# and their owners poll, and this shows what that costs.
# Usage: bench/problems/time_scheduler.sh [FILE.epd [THREADS]]
set -euo pipefail
cd "$(dirname "$0")/../.."
source ./setup.sh

source ./bench/problems/release_bench.sh
build_release_bench 2

problems="${1:-bench/problems/scheduler.epd}"
threads="${2:-4}"
one=$(mktemp)
trap 'rm -f "$one"' EXIT
printf "%-14s %6s %10s %12s  %s\n" problem levels "wall ms" "cpu s/wall s" keys
while IFS= read -r line; do
    case "$line" in "#"* | "") continue ;; esac
    id=$(sed -n 's/.* id "\([^"]*\)".*/\1/p' <<<"$line")
    printf '%s\n' "$line" >"$one"
    for levels in 5 -1; do
        times=$( { /usr/bin/time -f "%e %U %S" ./build/release/bench/brennack-bench --threads "$threads" \
            --scheduler-levels "$levels" "$one" >"$one.out"; } 2>&1 ) || fail "brennack-bench failed on $id"
        read -r wall user sys <<<"$times"
        keys=$(sed -n 's/.*"keys":\[\([^]]*\)\].*/\1/p' "$one.out" | tr -d '"' | tr ',' ' ')
        ratio=$(awk -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", (w > 0 ? (u + s) / w : 0) }')
        printf "%-14s %6s %10.0f %12s  %s\n" "$id" "$levels" "$(awk -v w="$wall" 'BEGIN { print w * 1000 }')" \
            "$ratio" "$keys"
        rm -f "$one.out"
    done
done <"$problems"
