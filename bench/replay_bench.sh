#!/usr/bin/env bash
# Benchmarks of the editor on the scripted host (Release build):
#  - main-loop passes per second with the pointer resting over the grid, and with the left
#    button held on one cell (one pass polls the mouse once: 2 ms of virtual time);
#  - peak memory of 10 and of 2,000 New/[Y] restarts in one run.
#   bench/replay_bench.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/cur.dat" "$work/"
cd "$work"

passes=1000000
run_passes() {  # name, mouse line
  printf '%s\nwait %d\n' "$2" $((passes * 2)) > "$1.txt"
  local start end
  start=$(date +%s%N)
  "$build/pictarn-replay" "$1.txt" > /dev/null
  end=$(date +%s%N)
  local ns=$((end - start))
  echo "$1: $((passes * 1000000000 / ns)) passes/s ($passes passes in $((ns / 1000000)) ms)"
}
run_passes "passes-over-grid" "mouse 300 200 0"
run_passes "passes-button-held" "mouse 300 200 1"
run_passes "passes-elsewhere" "mouse 100 300 0"

restarts() {  # count
  {
    for ((i = 0; i < $1; i++)); do
      # New tool, then [Y]; the button is released in between.
      printf 'mouse 553 207 1\nwait 4\nmouse 553 207 0\nwait 4\nmouse 280 262 1\nwait 4\nmouse 280 262 0\nwait 4\n'
    done
  } > "restarts-$1.txt"
  /usr/bin/time -f "%M" -o "restarts-$1.mem" "$build/pictarn-replay" "restarts-$1.txt" > /dev/null
  echo "restarts-$1: peak memory $(cat "restarts-$1.mem") KiB"
}
restarts 10
restarts 2000
