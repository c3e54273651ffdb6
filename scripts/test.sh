#!/usr/bin/env bash
# Install what is missing, build everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and run the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages/build.txt" "$root/scripts/packages/test.txt"
build="$root/build-tests"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTARN_TESTS=ON -DPICTARN_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --output-on-failure -j "$(nproc)" --timeout 600
# The editor in a real X window, driven with real pointer moves, clicks and keys.
"$root/scripts/window-test.sh" "$build"
# The same window in a Wayland session, through SDL's Wayland driver and EGL.
"$root/scripts/window-test.sh" --wayland "$build"
# The installed programs and the Debian package: validators, file type, thumbnailer and
# the installed editor in a real window.
"$root/scripts/install-test.sh" "$build"
# The Windows build (cross-built into build-windows) under wine: the end-to-end suite
# against pictarn-replay.exe, pictarn-icon.exe's outputs, pictarn.exe in its window, and
# the installer.
"$root/scripts/windows-test.sh" "$build"
# The editor in a web page, driven in headless Chromium.
"$root/scripts/web-test.sh"
# The record reader under the fuzzer for about a minute; any finding fails the run.
"$root/scripts/fuzz.sh" 60
