#!/usr/bin/env bash
# Fuzz the icon record reader, pictarn-icon's PNG import, its readers of theme files and
# Xcursor files, its pointer readers (.cur, .ani, Xcursor) and its theme zip import (the
# zip, index.theme and .inf readers) for a bounded time in all (default 60 s, shared
# evenly among the targets); fails on any finding. The seeds of the pointer readers, of
# the zip and the PNG import's seeds of every colour type and depth are made by
# tests/fuzz/make_seeds.py.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$root/scripts/setup.sh" "$root/scripts/packages/build.txt" "$root/scripts/packages/fuzz.txt"
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTARN_FUZZ=ON \
  -DPICTARN_WINDOW=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_icon_record fuzz_png_import fuzz_theme_files \
  fuzz_cur fuzz_ani fuzz_xcursor fuzz_theme_zip
targets=7
share=$(((seconds + targets - 1) / targets))

# fuzz TARGET SEED_DIR [LIBFUZZER OPTIONS ...]: runs one target on its corpus, which grows
# in the build directory from the seeds kept in the sources.
fuzz() {
  local target=$1 seeds=$2
  shift 2
  local corpus="$build/fuzz-corpus/$target" findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -n "$seeds"/* "$corpus/" 2>/dev/null || true
  echo "== $target, $share s"
  (cd "$findings" && "$build/$target" -max_total_time="$share" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$@" "$corpus" 2>&1 | tail -n 20)
}

fuzz fuzz_icon_record "$root/tests/fuzz/corpus"
# A picture that makes the reader allocate tens of MiB at once, or take seconds, is a
# finding: a 16 x 16 picture needs neither.
fuzz fuzz_png_import "$root/tests/fuzz/corpus-png" -malloc_limit_mb=64 -rss_limit_mb=1024 -timeout=5
# A theme file is at most 256 KiB and an Xcursor file is read within its own bytes: no
# input needs much memory or time.
fuzz fuzz_theme_files "$root/tests/fuzz/corpus-theme" -malloc_limit_mb=256 -rss_limit_mb=1024 -timeout=5 -max_len=300000
# A pointer file is read whole by the caller; a reader that allocates more than a small
# multiple of it, or takes seconds, is a finding.
for reader in cur ani xcursor; do
  fuzz "fuzz_$reader" "$root/tests/fuzz/corpus-$reader" -malloc_limit_mb=64 -rss_limit_mb=1024 -timeout=5
done
# A theme's zip: an entry inflates to at most 16 MiB, which the malloc limit allows once.
fuzz fuzz_theme_zip "$root/tests/fuzz/corpus-zip" -malloc_limit_mb=80 -rss_limit_mb=1024 -timeout=5
