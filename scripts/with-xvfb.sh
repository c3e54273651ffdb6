#!/usr/bin/env bash
# Runs a command on an X server of its own: starts Xvfb on a display that no other server
# uses (:90 to :199, neither its socket nor its lock file there), runs the command with
# DISPLAY set to it, ends the server afterwards and exits with the command's status.
#   scripts/with-xvfb.sh [--screen WxHxD] COMMAND [ARG ...]     (screen 1600x1200x24)
# Needs xvfb and xdotool (scripts/packages/window.txt).
set -euo pipefail
screen=1600x1200x24
if [[ "${1:-}" == --screen ]]; then
  screen=$2
  shift 2
fi
xvfb_pid=""
log=$(mktemp)
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap cleanup EXIT
display=""
for ((n = 90; n <= 199; n++)); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  # -noreset: the server keeps its state (the pointer among it) between clients. A server
  # that another one beat to the display gives up at once, and the next number is tried.
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >"$log" 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 100; i++)); do
    if [[ -S /tmp/.X11-unix/X$n ]] && DISPLAY=":$n" timeout 5 xdotool getmouselocation >/dev/null 2>&1; then
      display=":$n"
      break 2
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
if [[ -z "$display" ]]; then
  echo "with-xvfb: no X server could be started on :90 to :199" >&2
  cat "$log" >&2
  exit 1
fi
status=0
# The command is for this server alone: a Wayland desktop it was started from is not
# offered to it (the window program would take that first).
unset WAYLAND_DISPLAY
DISPLAY="$display" "$@" || status=$?
exit "$status"
