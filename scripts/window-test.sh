#!/usr/bin/env bash
# The editor in a real X window: on an X server of its own (scripts/with-xvfb.sh),
# tests/window/window_test.py drives `pictarn` with real pointer moves, clicks and key
# presses and reads back its screen and its sound. Installs what is missing
# (scripts/packages-window.txt).
#   scripts/window-test.sh [BUILD_DIR]    (default build-tests: pictarn and cur.dat in it)
# Prints a line per test and "window-tests: N passed, N failed"; a failing test leaves
# its last screenshot, audio and standard error in BUILD_DIR/window-test/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-tests}" && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages-window.txt"
for f in pictarn cur.dat; do
  if [[ ! -e "$build/$f" ]]; then
    echo "window test: $build/$f is not built" >&2
    exit 1
  fi
done
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
rm -rf "$build/window-test"
exec "$root/scripts/with-xvfb.sh" timeout 600 "$python" "$root/tests/window/window_test.py" \
  --program "$build/pictarn" --cur-dat "$build/cur.dat" --font "$root/data/font8x8.txt" \
  --artifacts "$build/window-test"
