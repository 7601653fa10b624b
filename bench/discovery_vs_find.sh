#!/usr/bin/env bash
# Measures repository discovery against `find ROOT -name .git` on a synthetic tree of 2,000
# plain folders and 200 repositories made with `git init` (each with a small working tree),
# plus a few dependency folders that discovery skips. The tree is built once under
# ${ORV_BENCH_DIR:-/tmp/orv-bench}/discovery. Figures are medians of several warm runs; ours is
# timed inside the tool, find as a whole process.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH_DIR=${ORV_BENCH_DIR:-/tmp/orv-bench}
BUILD=${ORV_BENCH_BUILD:-$ROOT/build-bench}
RUNS=${ORV_BENCH_RUNS:-9}
TREE=$BENCH_DIR/discovery
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_TERMINAL_PROMPT=0

. "$ROOT/bench/timing.sh"

build_tree() {
    log "building $TREE (2,000 folders, 200 repositories)..."
    rm -rf "$TREE" && mkdir -p "$TREE"
    # 20 areas, 9 groups in each and 10 folders in each group: 2,000 folders.
    for a in $(seq -w 0 19); do
        for g in $(seq 0 8); do
            for f in $(seq 0 9); do mkdir -p "$TREE/area$a/group$g/folder$f"; done
        done
    done
    # Ten repositories per area, two levels down, each with a working tree of its own.
    for a in $(seq -w 0 19); do
        for place in group0/folder1 group1/folder1 group2/folder1 group3/folder1 group4/folder1 \
            group5/folder1 group6/folder1 group7/folder1 group8/folder1 group0/folder2; do
            repo="$TREE/area$a/$place/repo"
            git init -q -b main "$repo"
            mkdir -p "$repo/src/lib" "$repo/docs" "$repo/node_modules/dep/lib"
            echo x >"$repo/src/lib/a.txt"
        done
    done
    # Dependency folders outside repositories, which discovery never enters.
    for a in $(seq -w 0 4); do mkdir -p "$TREE/area$a/node_modules/pkg/lib" "$TREE/area$a/.cache/x"; done
    touch "$TREE/.orv-bench-done"
}

[ -f "$TREE/.orv-bench-done" ] || build_tree

if [ -z "${ORV_BENCH_BUILD:-}" ]; then
    (cd "$ROOT" && cmake --preset bench >/dev/null)
else
    cmake -S "$ROOT" -B "$BUILD" -DORV_BENCH=ON >/dev/null
fi
cmake --build "$BUILD" --target orv_discovery >/dev/null


folders=$(find "$TREE" -type d | wc -l)
line=$("$BUILD/bench/orv_discovery" "$TREE" 6 "$RUNS")
ours=$(awk '{print $2}' <<<"$line")
repos=$(awk '{print $4}' <<<"$line")
found=$(find "$TREE" -name .git | wc -l)
theirs=$(wall_ms find "$TREE" -name .git)
echo "tree: $folders folders in all (repository contents included); discovery found $repos repositories, find $found"
awk -v a="$ours" -v b="$theirs" \
    'BEGIN {printf "discovery %8.2f ms   find -name .git %8.2f ms   ratio %.2f\n", a, b, (b > 0 ? a / b : 0)}'
