#!/usr/bin/env bash
# A full pointer theme built from its theme file: a drawing for every role, the busy
# roles animated in eight frames, every default size, the Windows folder and the zip
# (target: under a second). Prints the median and the slowest of 9 runs.
#   bench/theme_bench.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$build/pictarn-icon"
# Every role, as an unknown one's message lists them.
roles=$( ("$tool" theme x "$work/none" sparkle=x.icn 2>&1 || true) | sed 's/.*(the roles: //; s/)$//' | tr -d ',' | tr ' ' '\n')
# Drawings of their own: 512 bytes each, no byte 0x0A (which the stored form doubles).
python3 - "$work" <<'PY'
import sys
for k in range(40):
    cells = bytes(((x * 7 + y * 3 + k) % 15 + 1) if (x + y + k) % 5 else 0 for y in range(16) for x in range(16))
    open(f"{sys.argv[1]}/d{k}.icn", "wb").write(b"".join(bytes([c, 0]) for c in cells))
PY
{
  echo "name = bench"
  k=0
  for role in $roles; do
    echo "[$role]"
    if [ "$role" = wait ] || [ "$role" = progress ]; then
      echo "files = d0.icn d1.icn d2.icn d3.icn d4.icn d5.icn d6.icn d7.icn"
      echo "ms = 80"
    else
      echo "files = d$((k % 40)).icn"
    fi
    echo "hotspot = $((k % 16)),$((k * 7 % 16))"
    k=$((k + 1))
  done
} >"$work/bench.theme"
times=()
for run in 1 2 3 4 5 6 7 8 9; do
  start=$(date +%s%N)
  "$tool" theme "$work/bench.theme" "$work/out" --zip
  times+=($((($(date +%s%N) - start) / 1000000)))
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
files=$(find "$work/out" -type f | wc -l)
links=$(find "$work/out" -type l | wc -l)
bytes=$(du -sb "$work/out" | cut -f1)
echo "theme of $(echo "$roles" | wc -l) roles (wait, progress: 8 frames), $files files, $links links," \
  "$((bytes / 1024)) KiB with the zip: median $(echo "$sorted" | sed -n 5p) ms, slowest $(echo "$sorted" | tail -1) ms"
