#!/usr/bin/env python3
"""pictarn.exe under wine in a real X window, as tests/window/window_test.py drives the
Linux program (with the helpers of tests/window/harness.py): the start-up screen read back at the editor's 640 x 480 pixels equals the
Linux window's, pixel for pixel, whatever the two windows' scales; and the window tests
run on pictarn.exe unchanged: cells painted, a colour picked, a picture saved and its bytes
checked, Apply with its beep, the close box and [Y] ending it with status 0; the tone of a
missing cur.dat and a window resized to another scale; one beep for each click on Apply.

    DISPLAY=:N tests/window/run.py wine_window_test.py --linux-program build-tests/pictarn \\
        --windows-program build-windows/build/pictarn.exe --wine-run scripts/wine-run.sh \\
        --cur-dat cur.dat [--artifacts DIR]

Prints a line per test and closes with "wine-window-tests: N passed, N failed".
"""

import contextlib
import os
import shutil
import stat
import tempfile
import time

import harness as wt
import window_test

NAME = "wine-window-tests"


def use(program):
    wt.ARGS.program = program


def startup_pixels(ed):
    """Every pixel of the start-up screen once it shows, the pointer at rest after a pass
    over cell 0,0."""
    ed.wait_for("the title bar", [(300, 3, wt.CYAN, "title bar")])
    # Where the pointer first stood depends on where the system put the window: through
    # cell 0,0, so that the status line says the same on both.
    ed.move(170, 100)
    ed.wait_for("the status line over cell 0,0", wt.status_pixels("0,0"))
    ed.move(*wt.REST)
    shot = ed.wait_for("the pointer at its resting place", [(wt.REST[0] + 1, wt.REST[1] + 2, wt.WHITE, "arrow")])
    # The tool icons are drawn from cur.dat last; wait for the screen to stand still.
    deadline = time.monotonic() + wt.STEP_TIMEOUT
    previous = None
    while True:
        pixels = [shot.rgb(x, y) for y in range(wt.HEIGHT) for x in range(wt.WIDTH)]
        if pixels == previous:
            return pixels, shot
        if time.monotonic() > deadline:
            raise wt.Failure("the start-up screen did not stand still")
        previous = pixels
        time.sleep(0.2)
        shot = ed.shot()


def test_the_start_up_screen_equals_the_linux_windows():
    screens = {}
    for system, program in (("linux", wt.ARGS.linux_program), ("windows", WINE_PROGRAM)):
        use(program)
        with wt.Editor(f"startup-{system}") as ed:
            screens[system], shot = startup_pixels(ed)
            if wt.ARGS.artifacts:
                os.makedirs(wt.ARGS.artifacts, exist_ok=True)
                shot.save(os.path.join(wt.ARGS.artifacts, f"startup-{system}.ppm"))
            screens[system + " scale"] = ed.scale
            wt.confirm_exit(ed)
    differ = [i for i, (a, b) in enumerate(zip(screens["linux"], screens["windows"])) if a != b]
    if differ:
        x, y = differ[0] % wt.WIDTH, differ[0] // wt.WIDTH
        raise wt.Failure(f"{len(differ)} of the 640 x 480 pixels differ from the Linux window's "
                         f"(scales {screens['linux scale']} and {screens['windows scale']}); the first at "
                         f"({x},{y}): {screens['windows'][differ[0]]}, on Linux {screens['linux'][differ[0]]}")


def test_a_session_drawn_saved_applied_and_closed():
    use(WINE_PROGRAM)
    window_test.test_a_session_drawn_saved_applied_and_closed()


def test_a_continuous_tone_sounds_until_the_next_beep():
    use(WINE_PROGRAM)
    window_test.test_a_continuous_tone_sounds_until_the_next_beep()


def test_each_click_on_apply_applies_once():
    use(WINE_PROGRAM)
    window_test.test_each_click_on_apply_applies_once()


# The window tests of the Linux program, each run on pictarn.exe, after the comparison.
TESTS = [test_the_start_up_screen_equals_the_linux_windows, test_a_session_drawn_saved_applied_and_closed,
         test_a_continuous_tone_sounds_until_the_next_beep, test_each_click_on_apply_applies_once]
WINE_PROGRAM = None


def options(parser):
    parser.add_argument("--linux-program", required=True, type=os.path.abspath)
    parser.add_argument("--windows-program", required=True, type=os.path.abspath)
    parser.add_argument("--wine-run", required=True, type=os.path.abspath)
    parser.add_argument("--cur-dat", required=True, type=os.path.abspath)


@contextlib.contextmanager
def session(args, tally):
    """The window tests start a program without arguments and find its window by its
    process: a script that becomes wine running pictarn.exe (exec keeps the process)."""
    global WINE_PROGRAM
    scratch = tempfile.mkdtemp(prefix="pictarn-wine-window-")
    WINE_PROGRAM = os.path.join(scratch, "pictarn-under-wine")
    with open(WINE_PROGRAM, "w") as f:
        f.write(f'#!/bin/sh\nexec "{args.wine_run}" "{args.windows_program}" "$@"\n')
    os.chmod(WINE_PROGRAM, os.stat(WINE_PROGRAM).st_mode | stat.S_IXUSR)
    args.program = WINE_PROGRAM
    try:
        yield
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
