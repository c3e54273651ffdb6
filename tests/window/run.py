#!/usr/bin/env python3
"""Runs one suite of the tests that drive real programs: the window suites and the checks
of the Windows build.

    run.py SUITE.py [the suite's options] [--artifacts DIR] [--font FILE] [TEST ...]

SUITE.py is a file that defines:

- NAME, which names the closing line "NAME: N passed, N failed";
- TESTS, its test functions in order, or cases(args), a list of (title, function) made
  from the options; a test fails by raising harness.Failure or by returning a problem (a
  string), and passes by returning None;
- optionally options(parser), its command-line options (paths with type=os.path.abspath);
- optionally session(args, tally), a context manager around the whole run (a compositor,
  a wine server, a scratch folder), which may read tally.failed on the way out; a Failure
  that it raises on the way in fails every test, one on the way out counts as one more;
- optionally NEEDS_DISPLAY = False for a suite that opens no window, and PARALLEL = True
  for one whose cases may run side by side (up to --jobs at a time).

The runner reads the options, sets harness.ARGS and harness.FONT, runs the chosen tests
(all when none is named) with a line for each, and exits 0 only when at least one ran
and none failed; 2 when the suite needs DISPLAY and it is not set.
"""

import argparse
import concurrent.futures
import contextlib
import importlib
import os
import signal
import sys
import time
import traceback

import harness

FONT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "font8x8.txt")


class Tally:
    def __init__(self):
        self.passed = self.failed = 0


def load(path):
    """The suite in the file `path`, imported as a module of its file's name from its folder."""
    folder, file = os.path.split(os.path.abspath(path))
    if folder not in sys.path:
        sys.path.insert(0, folder)
    return importlib.import_module(os.path.splitext(file)[0])


def outcome(test):
    """The time a test took and its failure as a line (None when it passed)."""
    start = time.monotonic()
    try:
        problem = test()
    except harness.Failure as e:
        problem = str(e)
    except Exception:
        problem = traceback.format_exc()
    return time.monotonic() - start, problem


def run_cases(cases, tally, jobs=1):
    """Runs each (title, test), printing a line for it, and counts it. One at a time they
    run in this thread, so that a signal ending the run unwinds the running test and ends
    its programs."""
    if jobs > 1:
        pool = concurrent.futures.ThreadPoolExecutor(jobs)
        outcomes = pool.map(lambda c: outcome(c[1]), cases)
    else:
        pool, outcomes = None, (outcome(test) for _, test in cases)
    try:
        for (title, _), (took, problem) in zip(cases, outcomes):
            if problem is None:
                tally.passed += 1
                print(f"ok   {title} ({took:.1f} s)", flush=True)
            else:
                tally.failed += 1
                print(f"FAIL {title} ({took:.1f} s): {problem}", flush=True)
    finally:
        if pool is not None:
            pool.shutdown(cancel_futures=True)


def main(argv):
    if len(argv) < 2 or not argv[1].endswith(".py"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    suite = load(os.path.abspath(argv[1]))
    parser = argparse.ArgumentParser(prog=os.path.basename(argv[1]), description=suite.__doc__.split("\n\n")[0])
    if hasattr(suite, "options"):
        suite.options(parser)
    parser.add_argument("--artifacts", default="", type=lambda p: os.path.abspath(p) if p else "",
                        help="where a failing test leaves its last screenshot, audio and standard error")
    parser.add_argument("--font", default=FONT, type=os.path.abspath, help="the 8 x 8 font in its text form")
    if getattr(suite, "PARALLEL", False):
        parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("tests", nargs="*", help="names of the tests to run (default: all)")
    args = parser.parse_args(argv[2:])
    if getattr(suite, "NEEDS_DISPLAY", True) and not os.environ.get("DISPLAY"):
        print(f"{suite.NAME}: DISPLAY is not set", file=sys.stderr)
        return 2
    harness.ARGS = args
    harness.FONT = harness.load_font(args.font)
    # Ended from outside (a time limit): the running test's programs are ended on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(f"{suite.NAME}: ended from outside"))
    tally = Tally()
    session = getattr(suite, "session", lambda *_: contextlib.nullcontext())
    chosen, ran = [], False
    try:
        cases = suite.cases(args) if hasattr(suite, "cases") else [(t.__name__, t) for t in suite.TESTS]
        chosen = [c for c in cases if not args.tests or c[0] in args.tests]
        with session(args, tally):
            ran = True
            run_cases(chosen, tally, getattr(args, "jobs", 1))
    except harness.Failure as e:
        # Not set up: every test counts as failed; a check on the way out counts as one.
        tally.failed += 1 if ran else max(1, len(chosen))
        print(f"FAIL {e}", flush=True)
    print(f"{suite.NAME}: {tally.passed} passed, {tally.failed} failed")
    return 0 if tally.failed == 0 and tally.passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
