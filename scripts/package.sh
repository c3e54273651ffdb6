#!/usr/bin/env bash
# The Debian package: installs what is missing, builds a Release build in build-package/
# with Debian's compiler and linker flags for packages (hardening among them), and runs
# CPack's DEB generator, which writes build-package/pictarn_VERSION_ARCH.deb with the
# library dependencies computed by dpkg-shlibdeps. Prints the package's path last.
#   scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages/build.txt" "$root/scripts/packages/package.txt"
build="$root/build-package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPICTARN_TESTS=OFF -DPICTARN_SANITIZE=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_STRIP="$root/packaging/strip.sh" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/pictarn_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/pictarn_*.deb)
echo "$deb"
