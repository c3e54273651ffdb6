#!/usr/bin/env bash
# Fuzz the icon record reader, pictarn-icon's PNG import and its readers of theme files
# and Xcursor files for a bounded time in all (default 60 s, a third each); fails on any
# finding.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$root/scripts/setup.sh" "$root/scripts/packages-build.txt" "$root/scripts/packages-fuzz.txt"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTARN_FUZZ=ON \
  -DPICTARN_WINDOW=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_icon_record fuzz_png_import fuzz_theme_files
half=$(((seconds + 2) / 3))

# fuzz TARGET SEED_DIR [LIBFUZZER OPTIONS ...]: runs one target on its corpus, which grows
# in the build directory from the seeds kept in the sources.
fuzz() {
  local target=$1 seeds=$2
  shift 2
  local corpus="$build/fuzz-corpus/$target" findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -n "$seeds"/* "$corpus/" 2>/dev/null || true
  echo "== $target, $half s"
  (cd "$findings" && "$build/$target" -max_total_time="$half" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$@" "$corpus" 2>&1 | tail -n 20)
}

fuzz fuzz_icon_record "$root/tests/fuzz/corpus"
# A picture that makes the reader allocate tens of MiB at once, or take seconds, is a
# finding: a 16 x 16 picture needs neither.
fuzz fuzz_png_import "$root/tests/fuzz/corpus-png" -malloc_limit_mb=64 -rss_limit_mb=1024 -timeout=5
# A theme file is at most 256 KiB and an Xcursor file is read within its own bytes: no
# input needs much memory or time.
fuzz fuzz_theme_files "$root/tests/fuzz/corpus-theme" -malloc_limit_mb=256 -rss_limit_mb=1024 -timeout=5 -max_len=300000
