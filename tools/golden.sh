#!/usr/bin/env bash
# Regenerates the reviewed files in tests/golden/ with the command line from examples/ and shows
# how they changed; review the diff before committing it.
#   tools/golden.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/examples/{Starter.cfg,Drill.cfg,Finisher.cfg,EMC_CNC.TXT} "$work"
(cd "$work" && "$build/cli/drillpath-convert" --svg EMC_CNC.svg EMC_CNC.TXT >/dev/null)
mkdir -p "$root/tests/golden"
cp "$work/EMC_CNC.ngc" "$work/EMC_CNC.svg" "$root/tests/golden/"
git -C "$root" --no-pager diff --stat -- tests/golden
git -C "$root" --no-pager diff -- tests/golden/EMC_CNC.svg
