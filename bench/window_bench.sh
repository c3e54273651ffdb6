#!/usr/bin/env bash
# Benchmarks of the editor in a real X window (Release build), on the X server named by
# DISPLAY (bench/run.sh starts one of its own):
#  - start-up: from the process's start to its first presented frame, as the program
#    itself reports it with PICTARN_TRACE_FRAMES set (5 runs);
#  - processor time (utime + stime from /proc/PID/stat) of the editor idling for 10 s
#    with the pointer resting over the drawing grid, and resting elsewhere;
#  - peak memory (VmHWM) of the window after that and some use: cells painted, a colour
#    chosen, Apply and its key.
# The idle and memory runs sound through SDL's file-writing audio driver into /dev/null,
# so that the audio thread runs as it would with a sound card.
#   bench/window_bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=""
cleanup() {
  if [[ -n "$pid" ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/cur.dat" "$work/"
cd "$work"
tick=$(getconf CLK_TCK)

# -- start-up -------------------------------------------------------------------------
frames=()
for ((i = 1; i <= 5; i++)); do
  : >"start-$i.err"
  PICTARN_TRACE_FRAMES=1 "$build/pictarn" 2>"start-$i.err" &
  pid=$!
  for ((t = 0; t < 200; t++)); do
    grep -q "^first frame after" "start-$i.err" && break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  ms=$(sed -n 's/^first frame after \([0-9]*\) ms$/\1/p' "start-$i.err")
  if [[ -z "$ms" ]]; then
    echo "first frame: run $i showed no frame within 10 s" >&2
    cat "start-$i.err" >&2
    exit 1
  fi
  frames+=("$ms")
done
sorted=$(printf '%s\n' "${frames[@]}" | sort -n)
echo "first frame: median $(sed -n 3p <<<"$sorted") ms, slowest $(tail -n 1 <<<"$sorted") ms" \
  "(runs: ${frames[*]} ms; target: within 150 ms)"

# -- idle processor time and peak memory -------------------------------------------------
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$build/pictarn" 2>window.err &
pid=$!
window=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Pictarn$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480))
ox=$(((WIDTH - 640 * scale) / 2))
oy=$(((HEIGHT - 480 * scale) / 2))
at() { echo $(($1 * scale + ox + scale / 2)) $(($2 * scale + oy + scale / 2)); }
move() { xdotool mousemove --window "$window" $(at "$1" "$2"); }
click() { move "$1" "$2"; xdotool click 1; sleep 0.3; }
cpu_ticks() {  # utime + stime: fields 14 and 15, counted after the name in parentheses
  local rest
  rest=$(sed 's/^.*) //' "/proc/$pid/stat")
  awk '{ print $12 + $13 }' <<<"$rest"
}
idle() {  # what, x, y
  move "$2" "$3"
  sleep 1
  local before after
  before=$(cpu_ticks)
  sleep 10
  after=$(cpu_ticks)
  awk -v t=$((after - before)) -v hz="$tick" -v what="$1" \
    'BEGIN { printf "idle %s: %.2f %% of one core (%d ticks of 1/%d s in 10 s; target: below 2 %%)\n", what, t * 100 / (hz * 10), t, hz }'
}
echo "window: ${WIDTH}x${HEIGHT} at scale $scale"
idle "with the pointer over the grid" 320 250
idle "with the pointer elsewhere" 100 430

for k in 0 3 6 9 12 15; do click $((170 + 20 * k)) $((100 + 20 * k)); done
click 560 235   # the colour picker ...
click 247 247   # ... light green
for k in 1 4 7; do click $((170 + 20 * k)) $((300 - 20 * k)); done
click 580 148   # Apply
sleep 0.7
xdotool windowfocus "$window"
sleep 0.2
xdotool key space
sleep 0.3
move 100 430
sleep 0.5
echo "peak memory of the window: $(awk '/^VmHWM/ { printf "%.1f MiB (%d KiB)", $2 / 1024, $2 }' "/proc/$pid/status")" \
  "(target: below 48 MiB)"

click 631 10    # the close box ...
click 280 262   # ... [Y]
status=0
for ((t = 0; t < 100; t++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
wait "$pid" || status=$?
pid=""
if [[ $status -ne 0 ]]; then
  echo "the window did not end with status 0 after the close box and [Y] (status $status)" >&2
  cat window.err >&2
  exit 1
fi
echo "the close box and [Y] ended the window with status 0"
