#!/bin/sh
# Opens the window under a virtual display in a copy of examples/, presses Run, and saves the
# window as docs/screenshot.png, then with the Preview page shown as docs/preview.png.
# Usage: tools/screenshot.sh [BUILD-DIR]   (default: build-screenshot beside the sources)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-screenshot"}
case $build in /*) ;; *) build="$PWD/$build" ;; esac
out="$root/docs/screenshot.png"
preview="$root/docs/preview.png"

cmake -S "$root" -B "$build" -DDRILLPATH_WINDOW=ON >/dev/null
cmake --build "$build" --target drillpath-screenshot >/dev/null

# A name that sorts first, so that the folder list shows the board folder and the root's
# usual folders above it rather than whatever else the temporary folder holds.
top=$(mktemp -d -t 0-drillpath.XXXXXX)
trap 'rm -rf "$top"' EXIT
work="$top/projects/board"
mkdir -p "$work" "$top/projects/enclosure"
cp "$root"/examples/* "$work"/
mkdir -p "$root/docs"

# The layout is drawn for 96 dots per inch.
cd "$work"
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum \
    --server-args="-screen 0 1024x800x24 -dpi 96" \
    "$build/window/drillpath-screenshot" "$work/screenshot.png" "$work/preview.png"
cp "$work/screenshot.png" "$out"
cp "$work/preview.png" "$preview"
echo "saved $out and $preview"
