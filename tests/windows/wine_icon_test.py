#!/usr/bin/env python3
"""pictarn-icon.exe under wine against the Linux build of pictarn-icon: for every sample
picture and a set of commands, both run in working directories of their own on the same
input files, and their output files must be equal byte for byte, their exit statuses
equal, and what they print equal once Windows' CRLF line ends are read as LF (a text
stream on Windows ends its lines so).

    tests/window/run.py wine_icon_test.py --linux build-tests/pictarn-icon \\
        --windows "scripts/wine-run.sh build-windows/build/pictarn-icon.exe" --samples DIR [--jobs N]

Prints a line per case and closes with "wine-icon-tests: N passed, N failed".
"""

import os
import shlex
import shutil
import subprocess
import tempfile

import harness

NAME = "wine-icon-tests"
NEEDS_DISPLAY = False
PARALLEL = True

# (name, arguments, files it writes); IN stands for the sample's file name, in any argument.
COMMANDS = [
    ("to-png", ["to-png", "IN", "out.png"], ["out.png"]),
    ("to-png --scale 7", ["to-png", "IN", "out.png", "--scale", "7"], ["out.png"]),
    ("to-cur", ["to-cur", "IN", "out.cur"], ["out.cur"]),
    ("to-cur --colour --hotspot 15,3", ["to-cur", "IN", "out.cur", "--colour", "--hotspot", "15,3"], ["out.cur"]),
    ("to-xcursor", ["to-xcursor", "IN", "out"], ["out"]),
    ("to-xcursor --colour --size 48", ["to-xcursor", "IN", "out", "--colour", "--size", "48"], ["out"]),
    ("to-xcursor --size 64 --hotspot 0,15", ["to-xcursor", "IN", "out", "--size", "64", "--hotspot", "0,15"], ["out"]),
    ("to-ani of it twice", ["to-ani", "IN,IN", "out.ani", "--ms", "70", "--colour"], ["out.ani"]),
    ("to-xcursor of it twice", ["to-xcursor", "IN,IN", "out", "--ms", "70"], ["out"]),
    ("show", ["show", "IN"], []),
    ("to-png --size 40", ["to-png", "IN", "out.png", "--size", "40"], ["out.png"]),
    # A theme with an animated role: its X11 names (links on Linux, copies where Windows
    # makes no link), its Windows folder and the theme file of its command line.
    ("theme", ["theme", "t", "out", "default=IN@3,2", "wait=IN,IN/120", "--write-theme", "t.theme"],
     ["out/t/index.theme", "out/t/cursors/default", "out/t/cursors/left_ptr", "out/t/cursors/help",
      "out/t/cursors/wait", "out/t/cursors/progress", "out/t-windows/default.cur", "out/t-windows/wait.ani",
      "out/t-windows/install.inf", "t.theme"]),
    # A picture read back from the Linux build's PNG or pointer file (made first, into both
    # directories, by MADE_FIRST).
    ("from-png of its to-png", ["from-png", "in.png", "back.icn"], ["back.icn"]),
    ("from-cur of its to-cur", ["from-cur", "in.cur", "back.icn"], ["back.icn"]),
    ("from-ani of its to-ani", ["from-ani", "in.ani", "back"], ["back-1.icn", "back-2.icn"]),
    ("from-xcursor of its to-xcursor", ["from-xcursor", "in.xcursor", "back.icn"], ["back.icn"]),
]

# The input each reading command reads, made by the Linux build from the sample.
MADE_FIRST = {
    "from-png": ["to-png", "IN", "in.png"],
    "from-cur": ["to-cur", "IN", "in.cur", "--colour", "--hotspot", "9,2"],
    "from-ani": ["to-ani", "IN,IN", "in.ani", "--colour", "--ms", "200"],
    "from-xcursor": ["to-xcursor", "IN", "in.xcursor", "--colour", "--size", "48"],
}

# Failures: the same status, message and (no) output on both.
ERRORS = [
    ("a missing input", ["to-png", "missing.icn", "out.png"], ["out.png"]),
    ("a short input", ["to-cur", "short.icn", "out.cur"], ["out.cur"]),
    ("the input as output", ["to-cur", "short.icn", "short.icn"], []),
    ("an unknown option", ["to-png", "IN", "out.png", "--scale", "65"], ["out.png"]),
    ("no arguments", [], []),
]


def run(cmd, cwd):
    done = subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)
    return done.returncode, done.stdout, done.stderr


def lf(b):
    return b.replace(b"\r\n", b"\n")


def compare(args, sample, name, argv, outputs):
    """None when both builds agree, else what differs."""
    dirs = [tempfile.mkdtemp(prefix="pictarn-icon-cmp-") for _ in range(2)]
    try:
        for d in dirs:
            shutil.copy(sample, os.path.join(d, os.path.basename(sample)))
            with open(os.path.join(d, "short.icn"), "wb") as f:
                f.write(b"\x01\x00" * 100)
        if argv and argv[0] in MADE_FIRST:
            made = [a.replace("IN", os.path.basename(sample)) for a in MADE_FIRST[argv[0]]]
            status, _, err = run([args.linux] + made, dirs[0])
            if status != 0:
                return f"the Linux build's {made[0]} failed: {err.decode(errors='replace')}"
            shutil.copy(os.path.join(dirs[0], made[2]), os.path.join(dirs[1], made[2]))
        argv = [a.replace("IN", os.path.basename(sample)) for a in argv]
        linux = run([args.linux] + argv, dirs[0])
        windows = run(shlex.split(args.windows) + argv, dirs[1])
        problems = []
        if linux[0] != windows[0]:
            problems.append(f"status {windows[0]}, not {linux[0]} as on Linux")
        for what, i in (("standard output", 1), ("standard error", 2)):
            if lf(linux[i]) != lf(windows[i]):
                problems.append(f"{what} {lf(windows[i])[:200]!r}, not {lf(linux[i])[:200]!r}")
        for out in outputs:
            paths = [os.path.join(d, out) for d in dirs]
            exists = [os.path.exists(p) for p in paths]
            if exists[0] != exists[1]:
                problems.append(f"{out} {'written' if exists[1] else 'not written'}, unlike on Linux")
            elif exists[0]:
                data = [open(p, "rb").read() for p in paths]
                if data[0] != data[1]:
                    first = next((i for i in range(min(map(len, data))) if data[0][i] != data[1][i]),
                                 min(map(len, data)))
                    problems.append(f"{out}: {len(data[1])} bytes, Linux {len(data[0])}; first difference at byte {first}")
        # Nothing else left behind in either directory (no stray temporary file).
        listings = [sorted(os.listdir(d)) for d in dirs]
        if listings[0] != listings[1]:
            problems.append(f"files {listings[1]}, on Linux {listings[0]}")
        return "; ".join(problems) or None
    finally:
        for d in dirs:
            shutil.rmtree(d, ignore_errors=True)


def options(parser):
    parser.add_argument("--linux", required=True, type=os.path.abspath)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--samples", required=True)


def cases(args):
    samples = sorted(os.path.join(args.samples, f) for f in os.listdir(args.samples) if f.endswith(".icn"))
    if not samples:
        raise harness.Failure(f"no samples in {args.samples}")
    cases = [(f"{os.path.basename(s)}: {n}", s, n, a, o) for s in samples for n, a, o in COMMANDS]
    cases += [(f"error: {n}", samples[0], n, a, o) for n, a, o in ERRORS]
    return [(c[0], lambda c=c: compare(args, *c[1:])) for c in cases]
