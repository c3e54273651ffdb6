#!/usr/bin/env bash
# Every benchmark, each printing its figures: the editor on the scripted host
# (bench/replay_bench.sh) and in a real X window (bench/window_bench.sh, on an X server of
# its own). Builds what they need in Release (build-bench) and installs what is missing.
#   bench/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages-build.txt" "$root/scripts/packages-bench.txt"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target pictarn pictarn-replay pictarn_data >/dev/null
echo "machine: $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "== the editor on the scripted host (targets: 200,000 passes/s over the grid, 100,000 with" \
  "a button held; 2,000 restarts within 2 MiB of 10)"
"$root/bench/replay_bench.sh" "$build"
for screen in 1920x1080 3840x2160; do
  echo "== the editor in a real window (Xvfb, a ${screen/x/ x } screen)"
  "$root/scripts/with-xvfb.sh" --screen "${screen}x24" "$root/bench/window_bench.sh" "$build"
done
