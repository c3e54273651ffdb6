#!/usr/bin/env bash
# Make docs/screenshot.png, the README's picture, with the scripted editor; docs/pointer.png,
# a sample pointer; and docs/theme.png, Pictarn's own pointer theme, with pictarn-icon.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages/build.txt"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target pictarn-replay pictarn_data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/build/cur.dat" "$work/"
cp "$root/build/samples/hand.icn" "$work/"
(cd "$work" && "$root/build/pictarn-replay" "$root/docs/screenshot.script" >/dev/null)
cp "$work/docs-screenshot.png" "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"
cmake --build "$root/build" -j "$(nproc)" --target pictarn-icon
"$root/build/pictarn-icon" to-png "$root/build/samples/hand.icn" "$root/docs/pointer.png" --scale 8
echo "wrote docs/pointer.png"
"$root/build/pictarn-icon" preview "$root/build/samples/theme/Pictarn.theme" "$root/docs/theme.png"
echo "wrote docs/theme.png"
