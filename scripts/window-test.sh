#!/usr/bin/env bash
# The editor in a real window, on an X server of its own (scripts/with-xvfb.sh), driven
# with real pointer moves, clicks and key presses, its screen and its sound read back:
#   scripts/window-test.sh [BUILD_DIR]             the X11 window (tests/window/window_test.py)
#   scripts/window-test.sh --wayland [BUILD_DIR]   the same window in a Wayland session: a
#       compositor (weston) runs as a window on the X server, and the editor opens there
#       through SDL's Wayland driver with no X display offered to it, also on outputs of
#       scale 2 and 3 (tests/window/wayland_test.py)
# BUILD_DIR (default build-tests) holds pictarn and cur.dat (and pictarn-replay). Installs what
# is missing (scripts/packages/window.txt, and wayland.txt for Wayland). Prints a line per test and
# "window-tests: N passed, N failed" (or "wayland-tests: ..."); a failing test leaves its
# last screenshot, audio and standard error (and the compositor's log) in
# BUILD_DIR/window-test/ (or wayland-test/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=window
if [[ "${1:-}" == --wayland ]]; then
  suite=wayland
  shift
fi
build=$(cd "${1:-$root/build-tests}" && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages/window.txt" "$root/scripts/packages/$suite.txt"
needs=(pictarn cur.dat)
screen=()
options=(--program "$build/pictarn" --cur-dat "$build/cur.dat" --artifacts "$build/$suite-test")
if [[ $suite == wayland ]]; then
  needs+=(pictarn-replay)  # the screen it should show, drawn by the scripted host
  options+=(--replay "$build/pictarn-replay")
  # Room for weston's largest window (an output of 1920 x 1440 pixels) and beside it.
  screen=(--screen 2400x1800x24)
fi
for f in "${needs[@]}"; do
  if [[ ! -e "$build/$f" ]]; then
    echo "$suite test: $build/$f is not built" >&2
    exit 1
  fi
done
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [[ $suite == wayland ]]; then
  # No leak check on this run. When the window program ends, SDL unloads Mesa, and what
  # Mesa, libdecor and libwayland still held is reported with no library's name to tell it
  # from the program's own; naming it would take the slow unwinder, which deadlocks inside
  # Mesa's shader compiler. The same editor is leak-checked on X11 and on the scripted host;
  # address and undefined-behaviour errors are still caught here. (Options given from
  # outside hold too, but for the leak check, which is turned off after them.)
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi
rm -rf "$build/$suite-test"
exec "$root/scripts/with-xvfb.sh" "${screen[@]}" timeout 600 "$python" "$root/tests/window/run.py" \
  "$root/tests/window/${suite}_test.py" "${options[@]}"
