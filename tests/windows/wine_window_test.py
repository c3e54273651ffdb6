#!/usr/bin/env python3
"""pictarn.exe under wine in a real X window, as tests/window/window_test.py drives the
Linux program: the start-up screen read back at the editor's 640 x 480 pixels equals the
Linux window's, pixel for pixel, whatever the two windows' scales, and is sharp (each of
its pixels a whole block of the window's) with Windows set to 96, 144 and 192 dots per
inch; a failed save's reason lands in the log of standard error; and the window tests
run on pictarn.exe unchanged: cells painted, a colour picked, a picture saved and its bytes
checked, Apply with its beep, the close box and [Y] ending it with status 0; the tone of a
missing cur.dat and a window resized to another scale; one beep for each click on Apply.

    DISPLAY=:N wine_window_test.py --linux-program build-tests/pictarn \\
        --windows-program build-windows/build/pictarn.exe --wine-run scripts/wine-run.sh \\
        --cur-dat cur.dat --font data/font8x8.txt --artifacts DIR

Prints a line per test and closes with "wine-window-tests: N passed, N failed".
"""

import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import window_test as wt  # noqa: E402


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
    subprocess.run([ARGS.wine_run, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                    "/d", str(dpi), "/f"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=60)


def as_shot(pixels):
    """The 640 x 480 colours as a screenshot at scale 1."""
    return wt.Shot(b"P6\n%d %d\n255\n" % (wt.WIDTH, wt.HEIGHT) + b"".join(bytes(p) for p in pixels), 1, 0, 0)


def test_the_start_up_screen_equals_the_linux_windows():
    screens = {}
    runs = [("linux", ARGS.linux_program, None)] + [(f"windows at {dpi} dpi", WINE_PROGRAM, dpi) for dpi in DPIS]
    try:
        for system, program, dpi in runs:
            use(program)
            if dpi:
                set_dpi(dpi)
            ed = wt.Editor(f"startup-{system.replace(' ', '-')}")
            failed = True
            try:
                screens[system], shot = startup_pixels(ed)
                if ARGS.artifacts:
                    os.makedirs(ARGS.artifacts, exist_ok=True)
                    shot.save(os.path.join(ARGS.artifacts, f"startup-{system.replace(' ', '-')}.ppm"))
                screens[system + " scale"] = ed.scale
                # Every pixel of the window: the picture in whole blocks, black around it.
                problem = wt.blocks_problem(shot, as_shot(screens["linux"]))
                if problem:
                    raise wt.Failure(f"{system}, scale {ed.scale}: {problem}")
                wt.confirm_exit(ed)
                failed = False
            finally:
                ed.close(failed)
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
    ed = wt.Editor("log")
    failed = True
    reason = "failsave.icn: Is a directory"
    try:
        os.mkdir(os.path.join(ed.dir, "failsave.icn"))
        ed.wait_for("the title bar", [(300, 3, wt.CYAN, "title bar")])
        ed.click(553, 178)
        ed.wait_for("the Save dialog", wt.box_pixels("Save!"))
        ed.type("failsave")
        ed.key("Return")
        ed.wait_for("the buttons after Enter", wt.text_pixels("[OK]  [CANCEL]", 247, 260, wt.WHITE, wt.BLACK, "buttons"))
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
        failed = False
    finally:
        ed.close(failed)


def test_a_session_drawn_saved_applied_and_closed():
    use(WINE_PROGRAM)
    wt.test_a_session_drawn_saved_applied_and_closed()


def test_a_continuous_tone_sounds_until_the_next_beep():
    use(WINE_PROGRAM)
    wt.test_a_continuous_tone_sounds_until_the_next_beep()


def test_each_click_on_apply_applies_once():
    use(WINE_PROGRAM)
    wt.test_each_click_on_apply_applies_once()


# The window tests of the Linux program, each run on pictarn.exe, after the comparison.
TESTS = [test_the_start_up_screen_equals_the_linux_windows, test_a_failed_saves_reason_is_in_the_log,
         test_a_session_drawn_saved_applied_and_closed, test_a_continuous_tone_sounds_until_the_next_beep,
         test_each_click_on_apply_applies_once]
DPIS = (96, 144, 192)
ARGS = None
WINE_PROGRAM = None


def main():
    global ARGS, WINE_PROGRAM
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux-program", required=True)
    parser.add_argument("--windows-program", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--cur-dat", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--artifacts", default="")
    parser.add_argument("tests", nargs="*")
    ARGS = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("wine window tests: DISPLAY is not set", file=sys.stderr)
        return 2
    # The window tests start a program without arguments and find its window by its
    # process: a script that becomes wine running pictarn.exe (exec keeps the process).
    scratch = tempfile.mkdtemp(prefix="pictarn-wine-window-")
    try:
        WINE_PROGRAM = os.path.join(scratch, "pictarn-under-wine")
        with open(WINE_PROGRAM, "w") as f:
            f.write(f'#!/bin/sh\nexec "{os.path.abspath(ARGS.wine_run)}" "{os.path.abspath(ARGS.windows_program)}" "$@"\n')
        os.chmod(WINE_PROGRAM, os.stat(WINE_PROGRAM).st_mode | stat.S_IXUSR)
        wt.ARGS = argparse.Namespace(program=None, cur_dat=os.path.abspath(ARGS.cur_dat), font=ARGS.font,
                                     artifacts=ARGS.artifacts)
        wt.FONT = wt.load_font(ARGS.font)
        ARGS.linux_program = os.path.abspath(ARGS.linux_program)
        passed, failed = wt.run_tests([t for t in TESTS if not ARGS.tests or t.__name__ in ARGS.tests])
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"wine-window-tests: {passed} passed, {failed} failed")
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
