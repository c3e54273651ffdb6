#!/usr/bin/env bash
# The editor in a Wayland session: a Wayland compositor (weston) runs as a window on an X
# server of its own (scripts/with-xvfb.sh), and tests/window/wayland_test.py drives
# `pictarn` there through SDL's Wayland driver, with no X display offered to it, also on
# outputs of scale 2 and 3. Installs
# what is missing (scripts/packages-wayland.txt).
#   scripts/wayland-test.sh [BUILD_DIR]    (default build-tests: pictarn, pictarn-replay
#                                           and cur.dat in it)
# Prints a line per test and "wayland-tests: N passed, N failed"; a failing test leaves
# its last screenshot, standard error and the compositor's log in BUILD_DIR/wayland-test/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-tests}" && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages-wayland.txt"
for f in pictarn pictarn-replay cur.dat; do
  if [[ ! -e "$build/$f" ]]; then
    echo "wayland test: $build/$f is not built" >&2
    exit 1
  fi
done
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
# No leak check on this run. When the window program ends, SDL unloads Mesa, and what
# Mesa, libdecor and libwayland still held is reported with no library's name to tell it
# from the program's own; naming it would take the slow unwinder, which deadlocks inside
# Mesa's shader compiler. The same editor is leak-checked on X11 and on the scripted host;
# address and undefined-behaviour errors are still caught here. (Options given from
# outside hold too, but for the leak check, which is turned off after them.)
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0}:detect_leaks=0"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
rm -rf "$build/wayland-test"
# Room for weston's largest window (an output of 1920 x 1440 pixels) and beside it.
exec "$root/scripts/with-xvfb.sh" --screen 2400x1800x24 timeout 600 "$python" "$root/tests/window/wayland_test.py" \
  --program "$build/pictarn" --replay "$build/pictarn-replay" --cur-dat "$build/cur.dat" \
  --font "$root/data/font8x8.txt" --artifacts "$build/wayland-test"
