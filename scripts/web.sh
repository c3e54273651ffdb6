#!/usr/bin/env bash
# The editor in a web page.
#   scripts/web.sh build         installs what is missing, builds build-web/site/
#                                (index.html, pictarn.js, pictarn.wasm)
#   scripts/web.sh serve [PORT]  builds, then serves build-web/site on http://127.0.0.1:PORT/
#                                (8000 unless given)
# The build tools run natively first (build-web/host-tools); their outputs go into the
# Emscripten build in build-web.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-build}
case "$what" in
  build | serve) ;;
  *) echo "usage: scripts/web.sh build | serve [PORT]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh" "$root/scripts/packages-build.txt" "$root/scripts/packages-web.txt"

web="$root/build-web"
tools="$web/host-tools"
jobs=$(nproc)
cmake -S "$root" -B "$tools" -DCMAKE_BUILD_TYPE=Release -DPICTARN_WINDOW=OFF >/dev/null
cmake --build "$tools" -j "$jobs" --target pictarn_fonts pictarn_data
# Debian's Emscripten runs its JavaScript tools with node, which finds their modules there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release -DPICTARN_HOST_TOOLS_DIR="$tools" >/dev/null
cmake --build "$web" -j "$jobs" --target pictarn-web
echo "The page: $web/site/"

if [[ "$what" == serve ]]; then
  port=${2:-8000}
  echo "Serving on http://127.0.0.1:$port/ (Ctrl+C ends it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web/site"
fi
