#!/usr/bin/env bash
# Every benchmark, each printing its figures: the editor on the scripted host
# (bench/replay_bench.sh), in a real X window (bench/window_bench.sh: start-up, wake-ups
# and processor time when idle, memory) and its latency from input to pixels beside the
# floor of the window stack (bench/latency_bench.sh), each on an X server of its own, and
# pictarn-icon building a whole theme (bench/theme_bench.sh) and importing one
# (bench/import_bench.sh).
# Builds what they need in Release (build-bench) and installs what is missing.
#   bench/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages/build.txt" "$root/scripts/packages/bench.txt"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target pictarn pictarn-replay pictarn_data pictarn-icon bench-floor bench-latency >/dev/null
echo "machine: $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "== the editor on the scripted host (targets: 200,000 passes/s over the grid, 100,000 with" \
  "a button held; 2,000 restarts within 2 MiB of 10)"
"$root/bench/replay_bench.sh" "$build"
for screen in 1920x1080 3840x2160; do
  echo "== the editor in a real window (Xvfb, a ${screen/x/ x } screen)"
  "$root/scripts/with-xvfb.sh" --screen "${screen}x24" "$root/bench/window_bench.sh" "$build"
done
echo "== latency from input to pixels in a real window (Xvfb, a 1920 x 1080 screen), the editor" \
  "beside the floor: a bare SDL2 program with the same window that repaints on every mouse event"
"$root/scripts/with-xvfb.sh" --screen 1920x1080x24 "$root/bench/latency_bench.sh" "$build"
echo "== pictarn-icon: a whole pointer theme from its theme file (target: under a second)"
"$root/bench/theme_bench.sh" "$build"
echo "== pictarn-icon import of a whole theme (target: under a second)"
"$root/bench/import_bench.sh" "$build"
