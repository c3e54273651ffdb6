#!/usr/bin/env bash
# Latency from mouse input to changed pixels in a real X window, on the X server named by
# DISPLAY (bench/run.sh starts one of its own): the editor (Release build) side by side
# with bench-floor, a bare SDL2 program of ours with the same window, renderer and scaling
# that repaints a square at once on every mouse event, the least this stack can take.
# bench-latency (bench/latency.cpp) starts each in turn in a working directory like the
# window tests' (cur.dat and the sample pictures), sends real input through XTEST, reads
# the window's pixels back with XGetImage until they change and prints, for each of
#  - click -> pixels (a press on a cell of the idle program, until the cell changes),
#  - click 2 ms after motion (the same, the press 2 ms after a motion onto the cell),
#  - motion -> pixels (a motion onto another cell, until the status line changes),
# median, 90th percentile and maximum of SAMPLES samples (256 unless given) of each
# program and the editor's as ratios to the floor's; timeouts are counted and reported.
# The editor sounds through SDL's file-writing audio driver into /dev/null, so that its
# audio thread runs as it would with a sound card.
#   bench/latency_bench.sh BUILD_DIR [SAMPLES]
set -euo pipefail
build=$(cd "$1" && pwd)
samples=${2:-256}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/cur.dat" "$work/"
cp "$build"/samples/*.icn "$work/"
cd "$work"
status=0
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  "$build/bench-latency" --samples "$samples" floor="$build/bench-floor" editor="$build/pictarn" || status=$?
if [[ $status -ne 0 ]]; then
  for log in floor.log editor.log; do
    [[ -s $log ]] && { echo "-- $log:" >&2; cat "$log" >&2; }
  done
fi
exit "$status"
