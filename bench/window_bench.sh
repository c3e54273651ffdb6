#!/usr/bin/env bash
# Benchmarks of the editor in a real X window (Release build), on the X server named by
# DISPLAY (bench/run.sh starts one of its own):
#  - start-up: from the process's start to its first presented frame, as the program
#    itself reports it with PICTARN_TRACE_FRAMES set (5 runs);
#  - quiet when idle: with nothing happening for 10 s at each of these places: the
#    pointer resting over the drawing grid, over the black workspace, over a tool (its
#    tooltip shown), in the open File menu, in the Save dialog (its caret blinking, the
#    name not yet typed) and in the Open dialog (the sample pictures listed):
#      wake-ups: context switches of all the program's threads, the kernel's count of
#        voluntary_ctxt_switches plus nonvoluntary_ctxt_switches summed over
#        /proc/PID/task/*/status, the audio thread that SDL starts among them (a thread
#        that ends within the 10 s takes its count with it: the script says so when the
#        threads before and after differ);
#      processor time: utime + stime from /proc/PID/stat, all threads together;
#    each place is checked on the screen (bench-latency --pixel reads the window's
#    pixels) before its 10 s begin, after a second's rest;
#  - peak memory (VmHWM) of the window after that and some use: cells painted, a colour
#    chosen, Apply and its key.
# The idle and memory runs sound through SDL's file-writing audio driver into /dev/null,
# so that the audio thread runs as it would with a sound card. The working directory
# holds cur.dat and the sample pictures, as the window tests' does.
#   bench/window_bench.sh BUILD_DIR     (pictarn, bench-latency, cur.dat, samples/ in it)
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
cp "$build"/samples/*.icn "$work/"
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

# -- quiet when idle, and peak memory -----------------------------------------------------
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$build/pictarn" 2>window.err &
pid=$!
window=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Pictarn$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480))
ox=$(((WIDTH - 640 * scale) / 2))
oy=$(((HEIGHT - 480 * scale) / 2))
at() { echo $(($1 * scale + ox + scale / 2)) $(($2 * scale + oy + scale / 2)); }
move() { xdotool mousemove --window "$window" $(at "$1" "$2"); }
click() { move "$1" "$2"; xdotool click "${3:-1}"; sleep 0.3; }
shows() {  # what, x, y, RRGGBB: waits up to 5 s for the window to show that colour there
  local found=""
  for ((t = 0; t < 100; t++)); do
    found=$("$build/bench-latency" --pixel "$pid" "$2" "$3")
    [[ $found == "$4" ]] && return 0
    sleep 0.05
  done
  echo "$1: the window shows $found at ($2,$3), not $4" >&2
  cat window.err >&2
  exit 1
}
cpu_ticks() {  # utime + stime: fields 14 and 15, counted after the name in parentheses
  local rest
  rest=$(sed 's/^.*) //' "/proc/$pid/stat")
  awk '{ print $12 + $13 }' <<<"$rest"
}
switches() {  # a line per thread of the window: its id, its name, its context switches so far
  local task
  for task in /proc/"$pid"/task/*; do
    awk -v tid="${task##*/}" '/^Name:/ { name = $2 } /^(non)?voluntary_ctxt_switches:/ { s += $2 }
      END { if (name != "") print tid, name, s }' "$task/status" 2>/dev/null || true
  done
}
idle() {  # what, the targets: most wake-ups per second, processor time
  sleep 1
  local t0 s0 t1 s1
  t0=$(cpu_ticks)
  s0=$(switches)
  sleep 10
  s1=$(switches)
  t1=$(cpu_ticks)
  # Threads are matched by id; one that ended within the 10 s is named, not counted.
  awk -v t=$((t1 - t0)) -v hz="$tick" -v what="$1" -v wake="$2" -v cpu="$3" '
    FNR == NR { before[$1] = $3; next }
    { if ($1 in before) { d = $3 - before[$1]; delete before[$1] } else { d = $3; born = born " " $2 }
      total += d; n++; each = each sprintf("%s%s %.1f/s", n > 1 ? ", " : "", $2, d / 10) }
    END {
      printf "idle %s: %.1f wake-ups/s (%d context switches of %d threads in 10 s: %s), %.2f %% of one core (%d ticks of 1/%d s) (targets: at most %s/s, %s)\n", what, total / 10, total, n, each, t * 100 / (hz * 10), t, hz, wake, cpu
      for (id in before) ended = ended " " id
      if (born != "") print "  (threads started within the 10 s, counted from their start:" born ")"
      if (ended != "") print "  (threads ended within the 10 s, not counted: ids" ended ")"
    }' <(echo "$s0") <(echo "$s1")
}
YELLOW=ffff55 CYAN=00aaaa WHITE=ffffff BLACK=000000
echo "window: ${WIDTH}x${HEIGHT} at scale $scale"
shows "the title bar" 300 3 $CYAN
move 320 250
shows "the status line over the grid" 10 459 $YELLOW
idle "with the pointer over the grid" 1 "below 1 %"
move 100 430
idle "with the pointer elsewhere" 1 "below 1 %"
move 552 150
shows "the Default tool's tooltip" 613 155 $YELLOW
idle "with the pointer over a tool (its tooltip shown)" 1 "below 1 %"
click 100 430 3   # the right button takes the tooltip away
shows "the tooltip taken away" 613 155 $BLACK
click 20 30       # the File menu ...
move 25 64        # ... the pointer over Open, no button
shows "the File menu" 30 105 $YELLOW
idle "in the File menu" 1 "below 1 %"
click 100 430     # a press outside closes it
shows "the File menu closed" 30 105 $BLACK
click 553 178     # the Save dialog
shows "the Save dialog" 305 194 $CYAN
idle "in the Save dialog (its caret blinking)" 15 "at most 2 %"
xdotool windowfocus "$window"
sleep 0.2
xdotool key Return
sleep 0.3
click 320 262     # CANCEL
shows "the Save dialog closed" 305 194 $BLACK
click 580 178     # the Open dialog
shows "the Open dialog's scroll bar" 320 240 $WHITE
idle "in the Open dialog" 1 "below 1 %"
click 366 261     # CANCEL
shows "the Open dialog closed" 305 194 $BLACK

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
