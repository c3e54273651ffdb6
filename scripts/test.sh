#!/usr/bin/env bash
# The tests.
#   scripts/test.sh                     everything, as CI runs it: installs what is missing,
#                                       builds build-tests/ with AddressSanitizer and
#                                       UndefinedBehaviorSanitizer, runs CTest, then the
#                                       window, Wayland, install, Windows, web and fuzz suites
#   scripts/test.sh quick [CTEST_ARG ...]
#                                       the developer's loop: builds build-dev/ without the
#                                       sanitizers and runs CTest alone (the unit and
#                                       end-to-end tests), with the arguments given to it
#                                       (for example -R SaveDialog)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages/build.txt" "$root/scripts/packages/test.txt"

if [[ "${1:-}" == quick ]]; then
  shift
  build="$root/build-dev"
  cmake -S "$root" -B "$build" -DPICTARN_TESTS=ON >/dev/null
  cmake --build "$build" -j "$(nproc)"
  cd "$build"
  exec ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"
fi
if (($#)); then
  echo "Usage: scripts/test.sh [quick [CTEST_ARG ...]]" >&2
  exit 2
fi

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
