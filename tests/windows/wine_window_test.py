#!/usr/bin/env python3
"""pictarn.exe under wine in a real X window, as tests/window/window_test.py drives the
Linux program (with the helpers of tests/window/harness.py): the start-up screen read back at the editor's 640 x 480 pixels equals the
Linux window's, pixel for pixel, whatever the two windows' scales, and is sharp (each of
its pixels a whole block of the window's) with Windows set to 96, 144 and 192 dots per
inch; a failed save's reason lands in the log of standard error; and the window tests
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
import subprocess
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


def set_dpi(dpi):
    """Windows' setting of dots per inch, in the prefix's registry, for programs started
    from now on."""
    subprocess.run([wt.ARGS.wine_run, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                    "REG_DWORD", "/d", str(dpi), "/f"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=60)


def as_shot(pixels):
    """The 640 x 480 colours as a screenshot at scale 1."""
    return wt.Shot(b"P6\n%d %d\n255\n" % (wt.WIDTH, wt.HEIGHT) + b"".join(bytes(p) for p in pixels), 1, 0, 0)


def test_the_start_up_screen_equals_the_linux_windows():
    screens = {}
    runs = [("linux", wt.ARGS.linux_program, None)] + [(f"windows at {dpi} dpi", WINE_PROGRAM, dpi) for dpi in DPIS]
    try:
        for system, program, dpi in runs:
            use(program)
            if dpi:
                set_dpi(dpi)
            with wt.Editor(f"startup-{system.replace(' ', '-')}") as ed:
                screens[system], shot = startup_pixels(ed)
                if wt.ARGS.artifacts:
                    os.makedirs(wt.ARGS.artifacts, exist_ok=True)
                    shot.save(os.path.join(wt.ARGS.artifacts, f"startup-{system.replace(' ', '-')}.ppm"))
                screens[system + " scale"] = ed.scale
                # Every pixel of the window: the picture in whole blocks, black around it.
                problem = wt.blocks_problem(shot, as_shot(screens["linux"]))
                if problem:
                    raise wt.Failure(f"{system}, scale {ed.scale}: {problem}")
                wt.confirm_exit(ed)
    finally:
        set_dpi(96)
    for system, _, _ in runs[1:]:
        differ = [i for i, (a, b) in enumerate(zip(screens["linux"], screens[system])) if a != b]
        if differ:
            x, y = differ[0] % wt.WIDTH, differ[0] // wt.WIDTH
            raise wt.Failure(f"{system}: {len(differ)} of the 640 x 480 pixels differ from the Linux window's "
                             f"(scales {screens['linux scale']} and {screens[system + ' scale']}); the first at "
                             f"({x},{y}): {screens[system][differ[0]]}, on Linux {screens['linux'][differ[0]]}")


def log_file():
    """%LOCALAPPDATA%\\Pictarn\\pictarn.log of the prefix's user."""
    user = os.environ.get("USER", "root")
    return os.path.join(os.environ["PICTARN_WINEPREFIX"], "drive_c", "users", user, "AppData", "Local", "Pictarn",
                        "pictarn.log")


def test_a_failed_saves_reason_is_in_the_log():
    """A save refused because a folder has the name: its reason, as the editor writes it on
    standard error, is in the log under a line naming the session, and still on standard
    error too; the log keeps its last 300 lines, the oldest going."""
    log = log_file()
    os.makedirs(os.path.dirname(log), exist_ok=True)
    with open(log, "wb") as f:
        f.write(b"".join(b"earlier line %d\r\n" % i for i in range(1, 1001)))
    use(WINE_PROGRAM)
    reason = "failsave.icn: Is a directory"
    with wt.Editor("log") as ed:
        os.mkdir(os.path.join(ed.dir, "failsave.icn"))
        ed.wait_for("the title bar", [(300, 3, wt.CYAN, "title bar")])
        wt.name_in_save_dialog(ed, "failsave")
        ed.click(255, 262)

        def logged():
            with open(log, "rb") as f:
                return None if reason.encode() in f.read() else f"no {reason!r} in {log}"
        ed.wait_for("the reason in the log", wt.box_pixels("Save!"), extra=logged)
        ed.key("space")
        ed.move(*wt.REST)
        ed.wait_for("the Save dialog closed", [(385, 195, wt.BLACK, "grid under the closed dialog")])
        wt.confirm_exit(ed)
        if reason not in ed.stderr():
            raise wt.Failure(f"standard error lacks {reason!r}: {ed.stderr()[-500:]!r}")
        with open(log, "rb") as f:
            lines = f.read().decode().split("\r\n")
        if lines[-1] != "":
            raise wt.Failure(f"the log's last line has no CR LF: {lines[-1]!r}")
        lines = lines[:-1]
        heading = next((i for i, line in enumerate(lines) if line.startswith("-- pictarn 2.")), None)
        if len(lines) != 300 or heading is None or lines[heading - 1] != "earlier line 1000" \
                or lines[0] != f"earlier line {1001 - heading}" or reason not in lines[heading + 1:]:
            raise wt.Failure(f"the log holds {len(lines)} lines: {lines[:2]} ... {lines[-4:]}")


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
TESTS = [test_the_start_up_screen_equals_the_linux_windows, test_a_failed_saves_reason_is_in_the_log,
         test_a_session_drawn_saved_applied_and_closed, test_a_continuous_tone_sounds_until_the_next_beep,
         test_each_click_on_apply_applies_once]
DPIS = (96, 144, 192)
WINE_PROGRAM = None


def options(parser):
    wt.path_options(parser, "--linux-program", "--windows-program", "--wine-run", "--cur-dat")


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
