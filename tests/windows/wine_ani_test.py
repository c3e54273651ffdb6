#!/usr/bin/env python3
"""Animated cursors written by pictarn-icon, loaded by the system's own reader under wine:
for each case the Linux pictarn-icon writes an .ani (to-ani) and ani_frames.exe
(tests/windows/ani_frames.c) loads it with LoadImageW and reports the steps, each step's
time in jiffies (GetCursorFrameInfo) and the 32 x 32 pointer's size and hot spot, which
must be what was asked for.

    tests/window/run.py wine_ani_test.py --linux build-tests/pictarn-icon --probe ani_frames.exe \\
        --wine scripts/wine-run.sh --samples DIR

Prints a line per case and closes with "wine-ani-tests: N passed, N failed".
"""

import contextlib
import os
import shlex
import shutil
import subprocess
import tempfile

from harness import path_options

NAME = "wine-ani-tests"
NEEDS_DISPLAY = False
WORK = None

# (name, samples used as frames, --ms, --hotspot, other options, jiffies a step)
CASES = [
    ("four frames of 120 ms", ["arrow", "hand", "pen", "heart"], 120, (7, 7), [], 7),
    ("two frames of 16 ms, hot spot at the right", ["cross", "sword"], 16, (15, 0), [], 1),
    # One frame is a still pointer to the system: it reports no time for it.
    ("one frame of 1000 ms", ["bullseye"], 1000, (0, 15), [], 0),
    ("three frames, the white pointer, pages 16 to 128", ["hourglas", "arrow", "hourglas"], 250, (5, 0),
     ["--sizes", "16,24,32,48,128"], 15),
]


def options(parser):
    path_options(parser, "--linux", "--probe")
    parser.add_argument("--wine", required=True)
    parser.add_argument("--samples", required=True, type=os.path.abspath)


@contextlib.contextmanager
def session(args, tally):
    global WORK
    WORK = tempfile.mkdtemp(prefix="pictarn-wine-ani-")
    try:
        yield
    finally:
        shutil.rmtree(WORK, ignore_errors=True)


def loaded_as_asked(args, name, frames, ms, hot, options, jiffies):
    """None when the system reports the steps, times, size and hot spot asked for."""
    hx, hy = hot
    ani = os.path.join(WORK, "case.ani")
    colour = [] if "white" in name else ["--colour"]
    made = subprocess.run([args.linux, "to-ani", ",".join(os.path.join(args.samples, f + ".icn") for f in frames),
                           ani, "--ms", str(ms), "--hotspot", f"{hx},{hy}"] + colour + options,
                          capture_output=True, text=True)
    want = [f"steps {len(frames)}"] + [f"step {i} jiffies {jiffies}" for i in range(len(frames))]
    want.append(f"size 32 32 hotspot {hx * 2} {hy * 2}")
    if made.returncode != 0:
        got = ["pictarn-icon failed: " + made.stderr.strip()]
    else:
        run = subprocess.run(shlex.split(args.wine) + [args.probe, "Z:" + ani.replace("/", "\\")],
                             capture_output=True, text=True, timeout=120)
        got = run.stdout.replace("\r\n", "\n").strip().splitlines()
    return None if got == want else f"the system reports {got}, not {want}"


def cases(args):
    return [(c[0], lambda c=c: loaded_as_asked(args, *c)) for c in CASES]
