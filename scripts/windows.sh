#!/usr/bin/env bash
# The editor for 64-bit Windows, cross-built on Debian with MinGW-w64, into build-windows/:
#   pictarn-VERSION-windows-x86_64.zip   the portable programs: unpacked and started from
#                                        their folder, the editor works there
#   pictarn-VERSION-setup.exe            the installer (NSIS)
#   scripts/windows.sh
# Installs what is missing (scripts/packages/windows.txt), fetches Debian's sources of SDL2
# and libpng once (scripts/debian-sources.sh, through an apt configuration of its own: the
# machine's is left alone) and cross-builds them into build-windows/deps; the versions are
# printed and go into the README.txt of the zip. The build tools run under wine in the
# prefix that the Windows tests share, build-windows/wine/prefix (scripts/wine-run.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-windows"
jobs=$(nproc)
started=$(date +%s)

"$root/scripts/setup.sh" "$root/scripts/packages/windows.txt"

mkdir -p "$out"
deps="$out/deps"
prefix="$deps/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
mingw=x86_64-w64-mingw32

# ---- Debian's sources of SDL2 and libpng -------------------------------------------------

# What the build asks of the unpacked sources, and the sources fetched and built once.
. "$root/scripts/debian-sources.sh"  # debian_version, built_once

build_deps() {
  local sdl=$1 png=$2
  # SDL2 as a DLL, with what the editor uses: video, events, audio, timers.
  cmake -S "$sdl" -B "$deps/build/sdl2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF >"$deps/sdl2-configure.log"
  cmake --build "$deps/build/sdl2" -j "$jobs" >"$deps/sdl2-build.log"
  cmake --install "$deps/build/sdl2" >/dev/null
  # libpng as a static library over Debian's zlib for MinGW-w64 (static too).
  cmake -S "$png" -B "$deps/build/libpng" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DZLIB_LIBRARY="/usr/$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$mingw/include" >"$deps/libpng-configure.log"
  cmake --build "$deps/build/libpng" -j "$jobs" >"$deps/libpng-build.log"
  cmake --install "$deps/build/libpng" >/dev/null
  # Their licences travel with the programs.
  mkdir -p "$prefix/licences"
  cp "$sdl/LICENSE.txt" "$prefix/licences/SDL2-LICENSE.txt"
  cp "$png/LICENSE" "$prefix/licences/libpng-LICENSE.txt"
  zlib_copyright=/usr/share/doc/libz-mingw-w64-dev/copyright
  cp "$zlib_copyright" "$prefix/licences/zlib-LICENSE.txt"
  {
    echo "SDL2 $(debian_version "$sdl")"
    echo "libpng $(debian_version "$png")"
    echo "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
  } >"$prefix/versions.txt"
}

built_once windows "$deps" build_deps libsdl2 libpng1.6

# ---- the programs --------------------------------------------------------------------------

# The build tools (fonts, cur.dat, samples, icons) run under wine, in the prefix that the
# Windows tests share (scripts/wine-run.sh), with one server for the whole build. Without a
# display: they draw nothing.
export PICTARN_WINEPREFIX="$out/wine/prefix"
unset PICTARN_WINEHOME DISPLAY WAYLAND_DISPLAY
wine="$root/scripts/wine-run.sh"
"$wine" wineserver -p 2>/dev/null || true  # (or one is running there already)
trap '"$wine" wineserver -k 2>/dev/null || true' EXIT
# The first program of a session starts wine's own services, which must not hold the
# build's output pipes open: they start here, writing nowhere.
"$wine" wineboot -i </dev/null >/dev/null 2>&1

version=$(sed -n 's/^project(pictarn VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
build="$out/build"
t=$(date +%s)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPICTARN_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" \
  -DZLIB_LIBRARY="/usr/$mingw/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$mingw/include" >/dev/null
cmake --build "$build" -j "$jobs" --target pictarn pictarn-icon pictarn-replay pictarn_data pictarn_theme
echo "windows: programs built in $(($(date +%s) - t)) s"

# Only system DLLs and SDL2.dll may be needed beside the programs.
system_dlls='^(KERNEL32|msvcrt|USER32|GDI32|SHELL32|ADVAPI32|ole32|OLEAUT32|IMM32|WINMM|VERSION|SETUPAPI|SDL2)\.dll$'
for exe in pictarn pictarn-icon pictarn-replay; do
  imports=$("$mingw-objdump" -p "$build/$exe.exe" | sed -n 's/^\s*DLL Name: //p')
  if grep -Evq "$system_dlls" <<<"$imports"; then
    echo "windows: $exe.exe needs a DLL that does not travel with it: $(tr '\n' ' ' <<<"$imports")" >&2
    exit 1
  fi
  echo "windows: $exe.exe imports $(paste -sd' ' <<<"$imports")"
done

# ---- the zip ---------------------------------------------------------------------------------

name="pictarn-$version-windows-x86_64"
stage="$out/stage/$name"
rm -rf "$out/stage"
mkdir -p "$stage/licences"
for exe in pictarn pictarn-icon pictarn-replay; do
  "$mingw-strip" -o "$stage/$exe.exe" "$build/$exe.exe"
done
"$mingw-strip" -o "$stage/SDL2.dll" "$prefix/bin/SDL2.dll"
cp "$build/cur.dat" "$build"/samples/*.icn "$stage/"
# Pictarn's own pointer scheme, with the install.inf that registers it.
cp -r "$build/theme/Pictarn-windows" "$stage/"
cp "$prefix"/licences/* "$stage/licences/"
# Pictarn's own licence, with Windows line ends, as the installer shows it.
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
libraries=$(sed 's/^\([^ ]*\) \(.*\)/- \1 \2 (Debian'"'"'s source package)/' "$prefix/versions.txt")
python3 - "$root/packaging/windows/README.txt.in" "$stage/README.txt" "$version" "$libraries" <<'PY'
import sys
template, out, version, libraries = sys.argv[1:]
text = open(template).read().replace("@VERSION@", version).replace("@LIBRARIES@", libraries + "\n")
open(out, "w", newline="\r\n").write(text)
PY
zip_file="$out/$name.zip"
rm -f "$zip_file"
(cd "$out/stage" && zip -q -X -r "$zip_file" "$name")
echo "windows: $zip_file"

# ---- the installer ---------------------------------------------------------------------------

setup="$out/pictarn-$version-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" -DICON="$build/windows/pictarn.ico" \
  "$root/packaging/windows/installer.nsi"
echo "windows: $setup"
echo "windows: done in $(($(date +%s) - started)) s"
