#!/usr/bin/env bash
# The editor in a web page.
#   scripts/web.sh build         installs what is missing, builds build-web/site/
#                                (index.html, pictarn.js, pictarn.wasm)
#   scripts/web.sh serve [PORT]  builds, then serves build-web/site on http://127.0.0.1:PORT/
#                                (8000 unless given)
# The build tools run natively first (build-web/host-tools, where pictarn-icon is built too,
# for the web test); their outputs go into the Emscripten build in build-web. The page
# converts icon files with pictarn-icon's code over zlib and libpng, which are built for the
# web once from Debian's sources (scripts/debian-sources.sh) into build-web/deps; their
# versions are printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-build}
case "$what" in
  build | serve) ;;
  *) echo "usage: scripts/web.sh build | serve [PORT]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh" "$root/scripts/packages/build.txt" "$root/scripts/packages/web.txt"

web="$root/build-web"
tools="$web/host-tools"
jobs=$(nproc)
cmake -S "$root" -B "$tools" -DCMAKE_BUILD_TYPE=Release -DPICTARN_WINDOW=OFF >/dev/null
cmake --build "$tools" -j "$jobs" --target pictarn_fonts pictarn_data pictarn-icon
# Debian's Emscripten runs its JavaScript tools with node, which finds their modules there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---- zlib and libpng for the web, from Debian's sources --------------------------------
# The same source packages as the native libraries, built the way pictarn-icon's output
# depends on (deflate's defaults, libpng's own choices), so the page's PNGs are byte for
# byte the native pictarn-icon's.
deps="$web/deps"
prefix="$deps/prefix"
. "$root/scripts/debian-sources.sh"  # debian_version, built_once
build_deps() {
  local zlib=$1 png=$2
  # zlib's own configure and makefile, static only, in a copy of its source (its build
  # writes into the source folder).
  cp -a "$zlib" "$deps/build/zlib"
  (cd "$deps/build/zlib" && emconfigure ./configure --static --prefix="$prefix" >"$deps/zlib-configure.log" 2>&1 &&
    emmake make -j "$jobs" libz.a >"$deps/zlib-build.log" 2>&1 && emmake make install >>"$deps/zlib-build.log" 2>&1)
  # libpng as a static library over it, in plain C (no processor-specific code).
  emcmake cmake -S "$png" -B "$deps/build/libpng" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >"$deps/libpng-configure.log" 2>&1
  cmake --build "$deps/build/libpng" -j "$jobs" >"$deps/libpng-build.log" 2>&1
  cmake --install "$deps/build/libpng" >/dev/null
  {
    echo "zlib $(debian_version "$zlib")"
    echo "libpng $(debian_version "$png")"
  } >"$prefix/versions.txt"
}
built_once web "$deps" build_deps zlib libpng1.6
echo "web: the native pictarn-icon with zlib $(dpkg-query -W -f='${Version}' zlib1g)," \
  "libpng $(dpkg-query -W -f='${Version}' libpng16-16)"

emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release -DPICTARN_HOST_TOOLS_DIR="$tools" \
  -DPICTARN_WEB_DEPS="$prefix" >/dev/null
cmake --build "$web" -j "$jobs" --target pictarn-web
echo "The page: $web/site/"

if [[ "$what" == serve ]]; then
  port=${2:-8000}
  echo "Serving on http://127.0.0.1:$port/ (Ctrl+C ends it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web/site"
fi
