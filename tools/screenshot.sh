#!/bin/sh
# Opens the window under a virtual display in a copy of examples/, presses Run, and saves the
# window as docs/screenshot.png, then with the Preview page shown as docs/preview.png, then
# after a run of a made-up crowded board of 9998 holes, zoomed in, as docs/preview-zoomed.png,
# then examples/board.drl read "From the file" tool by tool as docs/preview-tools.png and its
# Report page as docs/report.png, then aligned to three references measured at the machine as
# docs/preview-rings.png; then the window at its smallest size and at 1280x960, each on
# that tool-by-tool Preview, as docs/smallest.png and docs/large.png. The window remembers
# nothing of the user's: it runs with a home of its own.
# Usage: tools/screenshot.sh [BUILD-DIR]   (default: build-screenshot beside the sources)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-screenshot"}
case $build in /*) ;; *) build="$PWD/$build" ;; esac
out="$root/docs/screenshot.png"
preview="$root/docs/preview.png"
zoomed="$root/docs/preview-zoomed.png"
tools="$root/docs/preview-tools.png"
report="$root/docs/report.png"
rings="$root/docs/preview-rings.png"
smallest="$root/docs/smallest.png"
large="$root/docs/large.png"

cmake -S "$root" -B "$build" -DDRILLPATH_WINDOW=ON >/dev/null
cmake --build "$build" --target drillpath-screenshot >/dev/null

# A name that sorts first, so that the folder list shows the board folder and the root's
# usual folders above it rather than whatever else the temporary folder holds.
top=$(mktemp -d -t 0-drillpath.XXXXXX)
trap 'rm -rf "$top"' EXIT
work="$top/projects/board"
mkdir -p "$work" "$top/projects/enclosure"
unset XDG_CONFIG_HOME
# The snippet files and drill lists only: a folder such as inch/ would change the folder list.
find "$root/examples" -maxdepth 1 -type f -exec cp {} "$work"/ \;
# Beside the folders rather than in one, so that the file list of the first pictures stays as
# it was: 100 columns of holes 2.5 mm apart at the window's default factor.
awk 'BEGIN {
    printf "%%\r\nM48\r\nT01C0.0310\r\n%%\r\nT01\r\n"
    for (i = 0; i < 9998; i++) printf "X-%dY-%dD01\r\n", 25 * int(i / 100) + 40, 25 * (i % 100) + 40
    printf "M30\r\n"
}' >"$top/crowded.txt"
mkdir -p "$root/docs"

# The layout is drawn for 96 dots per inch.
cd "$work"
shoot() {
    rm -rf "$top/home" && mkdir "$top/home"
    HOME="$top/home" QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum \
        --server-args="-screen 0 1366x1024x24 -dpi 96" \
        "$build/window/drillpath-screenshot" "$@"
}
shoot "$work/screenshot.png" "$work/preview.png" \
    "$top/crowded.txt" "$work/preview-zoomed.png" \
    "$work/board.drl" "$work/preview-tools.png" "$work/report.png" "$work/preview-rings.png"
for size in smallest 1280x960; do
    shoot --size=$size "$top/$size-1.png" "$top/$size-2.png" "$top/crowded.txt" "$top/$size-3.png" \
        "$work/board.drl" "$top/$size.png" "$top/$size-5.png" "$top/$size-6.png"
done
cp "$top/smallest.png" "$smallest"
cp "$top/1280x960.png" "$large"
cp "$work/screenshot.png" "$out"
cp "$work/preview.png" "$preview"
cp "$work/preview-zoomed.png" "$zoomed"
cp "$work/preview-tools.png" "$tools"
cp "$work/report.png" "$report"
cp "$work/preview-rings.png" "$rings"
echo "saved $out, $preview, $zoomed, $tools, $report, $rings, $smallest and $large"
