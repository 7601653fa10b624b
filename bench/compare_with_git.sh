#!/usr/bin/env bash
# Measures the status, history and blame readers against git on two synthetic repositories:
# a large one (80,000 files in nested folders) and a long one (200,000 commits with a
# commit-graph). The repositories are built once and kept under ${ORV_BENCH_DIR:-/tmp/orv-bench}.
# Every figure is the median of several runs after a warm-up, for git and for our readers.
# Then the program itself through `orvane call` (status, history, and a batch fetch of 50 clones
# against a shell loop of `git fetch`).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH_DIR=${ORV_BENCH_DIR:-/tmp/orv-bench}
RUNS=${ORV_BENCH_RUNS:-7}
LARGE=$BENCH_DIR/large
LONG=$BENCH_DIR/long
LONG_FILE=src/long_file.txt
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_TERMINAL_PROMPT=0
mkdir -p "$BENCH_DIR"

. "$ROOT/bench/timing.sh"

# --- the large repository: 80,000 files, 20 x 20 folders of 200 files, one commit ----------
build_large() {
    log "building $LARGE (80,000 files)..."
    rm -rf "$LARGE" && git init -q -b main "$LARGE"
    python3 - <<'PY' | git -C "$LARGE" fast-import --quiet
import sys
out = sys.stdout.buffer
w = out.write
w(b"commit refs/heads/main\ncommitter Bench <bench@example.com> 1600000000 +0000\n")
msg = b"initial tree"
w(b"data %d\n%s\n" % (len(msg), msg))
for a in range(20):
    for b in range(20):
        for f in range(200):
            body = b"file %d/%d/%d\nsecond line\n" % (a, b, f)
            w(b"M 100644 inline dir%02d/sub%02d/file%03d.txt\ndata %d\n%s\n" % (a, b, f, len(body), body))
w(b"\n")
PY
    git -C "$LARGE" reset -q --hard main
    # A few changes so that the status has something to report.
    for i in 0 1 2 3 4; do echo "changed $i" >>"$LARGE/dir0$i/sub00/file000.txt"; done
    for i in 0 1 2; do echo "new $i" >"$LARGE/dir1$i/untracked_$i.txt"; done
    git -C "$LARGE" status --porcelain >/dev/null
    touch "$LARGE/.orv-bench-done"
}

# --- the long repository: 200,000 commits, merges, one long file touched ~400 times ---------
build_long() {
    log "building $LONG (200,000 commits; takes a few minutes)..."
    rm -rf "$LONG" && git init -q -b main "$LONG"
    python3 - "$LONG_FILE" <<'PY' | git -C "$LONG" fast-import --quiet --done
import random, sys
long_path = sys.argv[1].encode()
out = sys.stdout.buffer
w = out.write
rng = random.Random(7)
N = 200_000
FILES = [b"d%02d/f%02d.txt" % (d, f) for d in range(20) for f in range(10)]
content = {p: [b"%s line %d" % (p, k) for k in range(20)] for p in FILES}
long_lines = None
words = b"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda".split()

def blob(lines):
    return b"\n".join(lines) + b"\n"

def commit(ref, mark, t, msg, frm, merge, changes):
    w(b"commit %s\nmark :%d\n" % (ref, mark))
    w(b"author Dev %d <dev%d@example.com> %d +0000\n" % (mark % 17, mark % 17, t))
    w(b"committer Dev %d <dev%d@example.com> %d +0000\n" % (mark % 17, mark % 17, t))
    w(b"data %d\n%s\n" % (len(msg), msg))
    if frm:
        w(b"from :%d\n" % frm)
    if merge:
        w(b"merge :%d\n" % merge)
    for path, data in changes:
        w(b"M 100644 inline %s\ndata %d\n%s\n" % (path, len(data), data))

t0 = 1_000_000_000
mark = 0
main_tip = 0
for i in range(N):
    t = t0 + i * 60
    changes = []
    p = FILES[i % len(FILES)]
    content[p][(i // len(FILES)) % 20] = b"%s rev %d" % (p, i)
    changes.append((p, blob(content[p])))
    if i == 1000:
        long_lines = [b"%d %s" % (k, b" ".join(rng.choice(words) for _ in range(6))) for k in range(3000)]
        changes.append((long_path, blob(long_lines)))
    elif long_lines is not None and i % 500 == 0:
        for _ in range(5):
            long_lines[rng.randrange(len(long_lines))] = b"edited in %d %s" % (i, rng.choice(words))
        if i % 1500 == 0:
            at = rng.randrange(len(long_lines))
            long_lines[at:at] = [b"inserted in %d #%d" % (i, k) for k in range(3)]
        changes.append((long_path, blob(long_lines)))
    if i % 1000 == 999 and main_tip:
        # A side branch of one commit, merged back: history that is not a single line.
        side_file = FILES[(i * 7) % len(FILES)]
        content[side_file][0] = b"side %d" % i
        mark += 1
        commit(b"refs/heads/side", mark, t - 30, b"side work %d" % i, main_tip, 0,
               [(side_file, blob(content[side_file]))])
        side = mark
        mark += 1
        commit(b"refs/heads/main", mark, t, b"merge side %d" % i, main_tip, side, changes)
    else:
        mark += 1
        commit(b"refs/heads/main", mark, t, b"commit %d touching %s" % (i, p), main_tip, 0, changes)
    main_tip = mark
w(b"done\n")
PY
    git -C "$LONG" reset -q --hard main
    git -C "$LONG" repack -adq
    git -C "$LONG" commit-graph write --reachable
    touch "$LONG/.orv-bench-done"
}

[ -f "$LARGE/.orv-bench-done" ] || build_large
[ -f "$LONG/.orv-bench-done" ] || build_long

# --- the tools ---------------------------------------------------------------------------------
# The bench preset's folder, or a Release folder of one's own given as ORV_BENCH_BUILD.
cd "$ROOT"
BUILD=${ORV_BENCH_BUILD:-}
if [ -n "$BUILD" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_BENCH=ON >/dev/null
    build() { cmake --build "$BUILD" --target "$1"; }
else
    cmake --preset bench >/dev/null
    BUILD=$ROOT/build-bench
    build() { cmake --build --preset bench --target "$1"; }
fi
have_status=1
build orv_history_reader >/dev/null
build orv_status_reader >/dev/null 2>&1 || have_status=0
TOOLS=$BUILD/bench
have_program=1
build orvane >/dev/null 2>&1 || have_program=0
ORVANE=$BUILD/app/orvane

# The figure a tool prints on its one line "<name> <ms>".
tool_ms() { "$@" | awk '{print $2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
report() { printf '%-28s ours %10.2f ms   git %10.2f ms   ratio %s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"; }

COMMITS=$(git -C "$LONG" rev-list --count HEAD)
FILES=$(git -C "$LARGE" ls-files | wc -l)
echo "large repository: $FILES files; long repository: $COMMITS commits; $RUNS runs each"

if [ "$have_status" = 1 ]; then
    ours=$(tool_ms "$TOOLS/orv_status_reader" "$LARGE" "$RUNS")
    theirs=$(wall_ms git -C "$LARGE" status --porcelain=v2 --branch)
    report "status (80k files)" "$ours" "$theirs"
else
    echo "status (80k files)           orv_status_reader not available"
fi

ours=$(tool_ms "$TOOLS/orv_history_reader" log "$LONG" 200 "$RUNS")
theirs=$(wall_ms git -C "$LONG" log -200)
report "history, first 200 commits" "$ours" "$theirs"

ours=$(tool_ms "$TOOLS/orv_history_reader" blame "$LONG" "$LONG_FILE" "$RUNS")
theirs=$(wall_ms git -C "$LONG" blame "$LONG_FILE")
report "blame $(wc -l <"$LONG/$LONG_FILE") lines" "$ours" "$theirs"
# The same answer, not only the same speed: every line blamed on git's commit.
if cmp -s <("$TOOLS/orv_history_reader" blame-ids "$LONG" "$LONG_FILE") \
    <(git -C "$LONG" blame --line-porcelain "$LONG_FILE" | grep -E '^[0-9a-f]{40} [0-9]+ [0-9]+' | cut -c1-40); then
    echo "blame lines agree with git blame"
else
    echo "blame lines DIFFER from git blame"
fi

# Not a target, for the record: one file's history (a file changed every 200 commits).
ours=$(tool_ms "$TOOLS/orv_history_reader" file-log "$LONG" d00/f00.txt 200 "$RUNS")
theirs=$(wall_ms git -C "$LONG" log -200 -- d00/f00.txt)
report "file history, 200 commits" "$ours" "$theirs"

# --- the program itself, through `orvane call`, against git ---------------------------------------
# Each figure includes the program's start, as a user of the command line would see it. The
# program's per-user folders go to a scratch home, never the real one.
if [ "$have_program" = 1 ] && [ -x "$ORVANE" ]; then
    ORV_HOME=$(mktemp -d)
    export ORV_HOME
    trap 'rm -rf "$ORV_HOME"' EXIT
    ours=$(wall_ms "$ORVANE" call repo_status "{\"path\":\"$LARGE\"}")
    theirs=$(wall_ms git -C "$LARGE" status --porcelain=v2 --branch)
    report "call repo_status (80k files)" "$ours" "$theirs"

    ours=$(wall_ms "$ORVANE" call repo_log "{\"path\":\"$LARGE\",\"limit\":200}")
    theirs=$(wall_ms git -C "$LARGE" log -200)
    report "call repo_log (80k files)" "$ours" "$theirs"

    ours=$(wall_ms "$ORVANE" call repo_log "{\"path\":\"$LONG\",\"limit\":200}")
    theirs=$(wall_ms git -C "$LONG" log -200)
    report "call repo_log, 200 commits" "$ours" "$theirs"

    # 50 clones of one small origin, each fetched once per run: the batch against a shell loop.
    FLEET=$BENCH_DIR/fleet
    if [ ! -f "$FLEET/.orv-bench-done" ]; then
        log "building $FLEET (50 clones)..."
        rm -rf "$FLEET" && mkdir -p "$FLEET"
        git init -q --bare -b main "$FLEET/origin.git"
        seed=$(mktemp -d)
        git -C "$seed" init -q -b main
        for i in $(seq 20); do echo "line $i" >>"$seed/file.txt"; git -C "$seed" add file.txt
            git -C "$seed" -c user.name=Bench -c user.email=bench@example.com commit -qm "c$i"; done
        git -C "$seed" push -q "$FLEET/origin.git" main
        rm -rf "$seed"
        for i in $(seq -w 50); do git clone -q "file://$FLEET/origin.git" "$FLEET/repo$i"; done
        touch "$FLEET/.orv-bench-done"
    fi
    paths=$(printf '"%s",' "$FLEET"/repo*)
    ours=$(wall_ms "$ORVANE" call batch_run "{\"op\":{\"kind\":\"fetch\"},\"paths\":[${paths%,}]}")
    fetch_loop() { for r in "$FLEET"/repo*; do git -C "$r" fetch --all --prune; done; }
    theirs=$(wall_ms fetch_loop)
    report "call batch_run fetch, 50 repos" "$ours" "$theirs"
else
    echo "the program (orvane) could not be built; its figures are left out"
fi
