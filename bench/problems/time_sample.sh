#!/usr/bin/env bash
# Times the bench solver on the sample problems with a release build and checks every key it
# prints against the keys stored in the sample. Usage: bench/problems/time_sample.sh [FILE.epd]
set -euo pipefail
cd "$(dirname "$0")/../.."
source ./setup.sh

source ./bench/problems/release_bench.sh
build_release_bench

sample="${1:-bench/problems/sample.epd}"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
start=$(date +%s%N)
./build/release/bench/brennack-bench "$sample" >"$out" || fail "brennack-bench reported errors"
end=$(date +%s%N)

# Each printed line against the "keys" opcode of the problem with the same id.
status=0
while IFS= read -r line; do
    case "$line" in "#"* | "") continue ;; esac
    id=$(sed -n 's/.* id "\([^"]*\)".*/\1/p' <<<"$line")
    expected=$(sed -n 's/.* keys "\([^"]*\)".*/\1/p' <<<"$line")
    printed=$(grep -F "\"id\":\"$id\"" "$out" | sed -n 's/.*"keys":\[\([^]]*\)\].*/\1/p' | tr -d '"' | tr ',' ' ')
    if [ "$printed" != "$expected" ]; then
        echo "problem $id: printed keys '$printed', expected '$expected'" >&2
        status=1
    fi
done <"$sample"

nodes=$(sed -n 's/.*"nodes":\([0-9]*\).*/\1/p' "$out" | awk '{ s += $1 } END { print s }')
echo "problems: $(wc -l <"$out")  nodes: $nodes  wall: $(( (end - start) / 1000000 )) ms"
exit $status
