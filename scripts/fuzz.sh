#!/usr/bin/env bash
# Fuzz the icon record reader for a bounded time (default 60 s); fails on any finding.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$root/scripts/setup.sh" "$root/scripts/packages-build.txt" "$root/scripts/packages-fuzz.txt"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTARN_FUZZ=ON \
  -DPICTARN_WINDOW=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_icon_record
corpus="$build/fuzz-corpus"
mkdir -p "$corpus" "$build/fuzz-findings"
cp -n "$root"/tests/fuzz/corpus/* "$corpus/" 2>/dev/null || true
cd "$build/fuzz-findings"
"$build/fuzz_icon_record" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/" \
  "$corpus" 2>&1 | tail -n 20
