#!/bin/sh
# Builds the fuzz targets and runs each for a bounded time from its seed corpus:
# fuzz_conversion (the whole conversion, seeds in fuzz/corpus) and fuzz_excellon (the Excellon
# reader, seeds in fuzz/corpus-excellon). Exits non-zero when an input breaks an invariant; the
# input is kept in BUILD_DIR/fuzz-findings, named after its target.
#
#   tools/fuzz.sh BUILD_DIR [SECONDS]
#
# SECONDS (or FUZZ_SECONDS) defaults to 90 and is shared out evenly between the targets.
# FUZZ_FORKS=N runs N fuzzing processes at once. BUILD_DIR must be a build folder of its own:
# it is configured with clang and the sanitizers.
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
targets="fuzz_conversion fuzz_excellon"
share=$((seconds / 2))
if [ "$share" -lt 1 ]; then
    share=1
fi

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DDRILLPATH_FUZZ=ON \
    -DDRILLPATH_WINDOW=OFF -DBUILD_TESTING=OFF -DDRILLPATH_BENCH=OFF >/dev/null
for target in $targets; do
    cmake --build "$build" --target "$target" -j "$(nproc)"
done

# Every conversion run fsyncs its program; a memory-backed folder keeps that cheap where there
# is one.
base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    base=/dev/shm
fi
work=$(mktemp -d "$base/drillpath-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/tmp"
findings=$build/fuzz-findings
mkdir -p "$findings"
export TMPDIR="$work/tmp"

for target in $targets; do
    case $target in
    fuzz_conversion) seeds=corpus regressions=regressions ;;
    fuzz_excellon) seeds=corpus-excellon regressions=regressions-excellon ;;
    esac
    program=$build/fuzz/$target
    log=$work/$target.log

    echo "$target: replaying $root/fuzz/$regressions"
    if ! "$program" -runs=0 -timeout=20 -artifact_prefix="$work/" "$root/fuzz/$regressions" \
        >"$log" 2>&1; then
        cat "$log" >&2
        echo "an input in fuzz/$regressions breaks an invariant of $target" >&2
        exit 1
    fi

    echo "$target: fuzzing for $share s ($forks process(es))"
    mkdir "$work/$seeds"
    cp "$root/fuzz/$seeds"/* "$work/$seeds/"
    set -- -max_total_time="$share" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work/$seeds"
    if [ "$forks" -gt 1 ]; then
        set -- -fork="$forks" "$@"
    fi
    if ! "$program" "$@" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "finding of $target: see the input(s) in $findings" >&2
        exit 1
    fi
    grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|Done )' "$log" ||
        tail -n 3 "$log"
done
