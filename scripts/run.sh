#!/usr/bin/env bash
# Install what is missing, build the three programs (pictarn, pictarn-icon, pictarn-replay)
# with their data into build/, and start the editor in its working directory, which holds
# "cur.dat" and the sample pictures (build/workdir).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages/build.txt"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "$(nproc)"
work="$root/build/workdir"
mkdir -p "$work"
cp -f "$root/build/cur.dat" "$work/cur.dat"
# The sample pictures are copied once; pictures saved over them are the user's own.
for f in "$root"/build/samples/*.icn; do
  [[ -e "$work/$(basename "$f")" ]] || cp "$f" "$work/"
done
cd "$work"
exec "$root/build/pictarn" "$@"
