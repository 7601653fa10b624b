# Shared by the benchmark scripts (sourced): RUNS is how many timed runs make a median.

log() { printf '%s\n' "$*" >&2; }

# Median wall time in milliseconds of a command run RUNS times after one warm-up.
wall_ms() {
    "$@" >/dev/null 2>&1
    local times=() s e
    for _ in $(seq "$RUNS"); do
        s=$(date +%s%N)
        "$@" >/dev/null 2>&1
        e=$(date +%s%N)
        times+=("$(((e - s) / 1000))")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR]=$1} END {printf "%.2f", v[int((NR+1)/2)]/1000}'
}
