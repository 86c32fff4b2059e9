#!/usr/bin/env bash
# Solves the problems of an EPD file in four ways with the bench solver: the first key with the
# heuristic set-up (F5), the first key by the exact search, all keys with the set-up (Shift+F5)
# and all keys by the exact search. Prints one row per problem (milliseconds, nodes and passes of
# each way), the totals and the ratios set-up / exact, and checks the keys: every all-keys run
# against the file's "keys" opcode (or, without one, against the exact search's keys), every
# first key against those keys. The exit status is 1 when a key is missing or wrong.
# Usage: bench/problems/compare_modes.sh [FILE.epd [BENCH OPTIONS...]]
#   e.g. compare_modes.sh bench/problems/long.epd --threads 1
# With BENCH=path that bench solver runs as it is; otherwise a release build is made first.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ -z "${BENCH:-}" ]; then
    source ./setup.sh
    source ./bench/problems/release_bench.sh
    build_release_bench
    BENCH=./build/release/bench/brennack-bench
fi

problems="${1:-bench/problems/threads.epd}"
shift || true
[ -r "$problems" ] || { echo "cannot read $problems" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

status=0
declare -A flags=([first]="--first" [first-exact]="--first --exact" [all]="" [all-exact]="--exact")
for mode in first first-exact all all-exact; do
    # shellcheck disable=SC2086 # the flags are separate words
    "$BENCH" "$@" ${flags[$mode]} "$problems" >"$dir/$mode.jsonl" || {
        echo "brennack-bench reported errors ($mode)" >&2
        status=1
    }
done

python3 - "$problems" "$dir" <<'PY' || status=1
import json, re, sys

problems, folder = sys.argv[1], sys.argv[2]
modes = ["first", "first-exact", "all", "all-exact"]
stored = {}
for line in open(problems, encoding="utf-8"):
    found = re.search(r'\bid "([^"]*)"', line)
    keys = re.search(r'\bkeys "([^"]*)"', line)
    if found and keys:
        stored[found.group(1)] = keys.group(1).split()
runs = {}
for mode in modes:
    runs[mode] = {}
    for text in open(f"{folder}/{mode}.jsonl", encoding="utf-8"):
        line = json.loads(text)
        if "id" in line:
            runs[mode][line["id"]] = line

def cell(line):
    if line is None:
        return f"{'-':>8} {'-':>10} {'-':>3}"
    mark = "T" if line.get("timeout") else ("E" if "error" in line else "")
    return f"{line.get('ms', 0):>7}{mark:1} {line.get('nodes', 0):>10} {len(line.get('passes', [])):>3}"

names = {"first": "first, set-up", "first-exact": "first, exact", "all": "all, set-up", "all-exact": "all, exact"}
print(f"{'':<22} {'':>2} " + " ".join(f"{names[m]:>23}" for m in modes))
print(f"{'id':<22} {'n':>2} " + " ".join(f"{'ms':>8} {'nodes':>10} {'ps':>3}" for m in modes) + "  keys")
totals = {m: [0, 0] for m in modes}
bad = 0
for ident, exact in runs["all-exact"].items():
    keys = stored.get(ident, exact.get("keys", []))
    notes = []
    for mode in modes:
        line = runs[mode].get(ident)
        if line is None or "error" in line:
            notes.append(f"{mode}: no answer")
            continue
        totals[mode][0] += line.get("ms", 0)
        totals[mode][1] += line.get("nodes", 0)
        got = line.get("keys", [])
        if mode.startswith("first"):
            if keys and (len(got) != 1 or got[0] not in keys):
                notes.append(f"{mode}: {got}")
        elif got != keys:
            missing = sorted(set(keys) - set(got))
            extra = sorted(set(got) - set(keys))
            notes.append(f"{mode}: missing {missing} extra {extra}")
    bad += 1 if notes else 0
    row = " ".join(cell(runs[m].get(ident)) for m in modes)
    print(f"{ident:<22} {exact.get('n', 0):>2} {row}  {'ok' if not notes else '; '.join(notes)}")
row = " ".join(f"{totals[m][0]:>8} {totals[m][1]:>10} {'':>3}" for m in modes)
print(f"{'total':<22} {'':>2} {row}")
for kind in ("first", "all"):
    exact_ms = totals[kind + "-exact"][0]
    exact_nodes = totals[kind + "-exact"][1]
    ms = totals[kind][0] / exact_ms if exact_ms else float("nan")
    nodes = totals[kind][1] / exact_nodes if exact_nodes else float("nan")
    print(f"{kind} keys, set-up / exact: time {ms:.2f}, nodes {nodes:.2f}")
print(f"problems with a key wrong or missing: {bad}")
sys.exit(1 if bad else 0)
PY
exit $status
