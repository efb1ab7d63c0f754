#!/bin/sh
# Builds the conversion fuzz target and runs it for a bounded time from the seed corpus.
# Exits non-zero when an input breaks an invariant; the input is kept in BUILD_DIR/fuzz-findings.
#
#   tools/fuzz.sh BUILD_DIR [SECONDS]
#
# SECONDS (or FUZZ_SECONDS) defaults to 90. FUZZ_FORKS=N runs N fuzzing processes at once.
# BUILD_DIR must be a build folder of its own: it is configured with clang and the sanitizers.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 BUILD_DIR [SECONDS]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
seconds=${2:-${FUZZ_SECONDS:-90}}
forks=${FUZZ_FORKS:-1}
compiler=${FUZZ_CXX:-clang++-14}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DDRILLPATH_FUZZ=ON \
    -DDRILLPATH_WINDOW=OFF -DBUILD_TESTING=OFF -DDRILLPATH_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_conversion -j "$(nproc)"
target=$build/fuzz/fuzz_conversion

# Every run fsyncs its program; a memory-backed folder keeps that cheap where there is one.
base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    base=/dev/shm
fi
work=$(mktemp -d "$base/drillpath-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/corpus" "$work/tmp"
cp "$root"/fuzz/corpus/* "$work/corpus/"
findings=$build/fuzz-findings
mkdir -p "$findings"
export TMPDIR="$work/tmp"

echo "replaying $root/fuzz/regressions"
if ! "$target" -runs=0 -timeout=20 -artifact_prefix="$work/" "$root/fuzz/regressions" >"$work/replay.log" 2>&1; then
    cat "$work/replay.log" >&2
    echo "an input in fuzz/regressions breaks an invariant" >&2
    exit 1
fi

echo "fuzzing for $seconds s ($forks process(es))"
set -- -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work/corpus"
if [ "$forks" -gt 1 ]; then
    set -- -fork="$forks" "$@"
fi
if ! "$target" "$@" >"$work/fuzz.log" 2>&1; then
    tail -n 60 "$work/fuzz.log" >&2
    echo "finding: see the input(s) in $findings" >&2
    exit 1
fi
grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|Done )' "$work/fuzz.log" || tail -n 3 "$work/fuzz.log"
