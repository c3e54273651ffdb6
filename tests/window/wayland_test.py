#!/usr/bin/env python3
"""The editor in a Wayland session, through SDL's own Wayland driver.

A Wayland compositor (weston with its desktop shell and its CPU renderer) runs as a window
on the X server named by DISPLAY, with one output of 1280 x 960: the editor opens at scale
2, its window filling the output, with no X server offered to it. The tests of dense
outputs run it again with an output of 640 x 480 units at a scale of 2 and of 3 (1280 x 960
and 1920 x 1440 pixels), where the editor draws into the screen's own pixels. What the compositor
shows is read back with weston-screenshooter; the pointer is moved and clicked in the
compositor's own X window (xdotool's XTEST events), which the compositor hands on to its
clients as Wayland pointer events. The checks of the screen are those of the X11 window
test (window_test.py), made by the same helpers (harness.py).

Nothing here sleeps for a fixed time to let the editor catch up: every step waits for the
screen state it needs by taking screenshots until that state shows, within a time limit.
A failure names the step, the place and the colour expected and found, and leaves the
last screenshot, the program's standard error and the compositor's log in the artifacts
directory.

    DISPLAY=:N run.py wayland_test.py --program build/pictarn --replay build/pictarn-replay \\
        --cur-dat build/cur.dat [--artifacts DIR] [TEST ...]

Prints one line per test and closes with "wayland-tests: N passed, N failed".
"""

import contextlib
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time

import harness as wt
from harness import CYAN, REST, STEP_TIMEOUT, WHITE, Failure

NAME = "wayland-tests"

OUTPUT_W, OUTPUT_H = 1280, 960   # the compositor's one output: the editor at scale 2
SOCKET = "pictarn-wayland-test"
BACKGROUND = (0x20, 0x40, 0x60)  # the desktop behind the window, no colour of the editor's

WESTON_INI = """\
[core]
shell=desktop-shell.so
idle-time=0

[shell]
panel-position=none
background-color=0xff204060
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[input-method]
path=
"""

WESTON = None   # the compositor running now, and its output's scale
TALLY = None    # the run's counts, for whether a compositor's log is kept


class Weston:
    """The compositor as a window on the X server, its socket in a runtime folder of its own,
    with one output of `width` x `height` units at the output scale `scale`: w x h pixels,
    in which the editor's window, filling the output, draws each of its pixels as a square
    of `picture` pixels."""

    def __init__(self, width=OUTPUT_W, height=OUTPUT_H, scale=1):
        self.w, self.h, self.scale = width * scale, height * scale, scale
        self.picture = min(self.w // wt.WIDTH, self.h // wt.HEIGHT)
        self.dir = tempfile.mkdtemp(prefix="pictarn-weston-")
        os.chmod(self.dir, 0o700)  # what Wayland asks of a runtime folder
        ini = os.path.join(self.dir, "weston.ini")
        with open(ini, "w", encoding="utf-8") as f:
            f.write(WESTON_INI)
        self.log = os.path.join(self.dir, "weston.log")
        # What a client needs to reach it.
        self.client_env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, WAYLAND_DISPLAY=SOCKET)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.dir)
        env.pop("WAYLAND_DISPLAY", None)
        # --debug lets any client take screenshots, not only those the compositor started.
        self.proc = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--width={width}",
             f"--height={height}", f"--scale={scale}", f"--config={ini}", f"--socket={SOCKET}", "--idle-time=0",
             "--debug", f"--log={self.log}"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_ready(self):
        """Until the compositor takes clients and its shell has drawn the desktop."""
        deadline = time.monotonic() + STEP_TIMEOUT
        self.window = None
        problem = "no socket"
        while True:
            if self.proc.poll() is not None:
                raise Failure(f"weston ended with status {self.proc.returncode} on start-up")
            if os.path.exists(os.path.join(self.dir, SOCKET)):
                if self.window is None:
                    found = wt.run(["xdotool", "search", "--class", "^Weston Compositor$"], check=False).split()
                    self.window = found[0].decode() if found else None
                    problem = "no X window of weston's"
                if self.window is not None:
                    # Ready when its shell has drawn the desktop.
                    try:
                        shot = wt.Shot(self.shot(), 1, 0, 0)
                        problem = self.size_problem(shot) or self.background_problem(shot)
                    except Failure as e:
                        problem = str(e)
                    if problem is None:
                        break
            if time.monotonic() > deadline:
                raise Failure(f"weston was not ready within {STEP_TIMEOUT:g} s: {problem}")
            time.sleep(0.05)
        w, h = (int(v) for v in wt.run(["xdotool", "getdisplaygeometry"]).split())
        if w <= self.w or h <= self.h:
            raise Failure(f"the X screen ({w}x{h}) has no room beside weston's {self.w}x{self.h} window")

    def rest_pointer(self):
        """The pointer to REST over the bare desktop, and seen there. Weston's X11 window
        takes where the X pointer stands when the pointer enters it, and follows it by its
        moves from there on (an enter that weston missed would leave the two apart for
        good): the pointer leaves the window and comes back until weston shows its own
        pointer at REST."""
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            wt.run(["xdotool", "mousemove", str(self.w + 10), str(self.h + 10)])
            self.point_at(*REST)
            shot = wt.Shot(self.shot(), 1, 0, 0)
            problem = self.background_problem(shot) or self.pointer_problem(shot, *REST)
            if problem is None:
                return
            if time.monotonic() > deadline:
                raise Failure(f"the pointer over the bare desktop, at rest: {problem}")
            time.sleep(0.05)

    def pointer_problem(self, shot, x, y):
        """Whether the top-left corner of all that is not the desktop (weston's pointer, on
        a bare desktop) lies up to 32 pixels above and left of the middle of the editor's
        logical pixel (x, y)."""
        sx, sy = x * self.picture + self.picture // 2, y * self.picture + self.picture // 2
        stride = shot.w * 3
        desktop = bytes(BACKGROUND) * shot.w
        for row in range(shot.h):
            line = shot.data[row * stride:(row + 1) * stride]
            if line != desktop:
                col = next(i for i in range(shot.w) if line[i * 3:i * 3 + 3] != desktop[:3])
                if sx - 32 <= col <= sx and sy - 32 <= row <= sy:
                    return None
                return f"weston's pointer has its top-left corner at ({col},{row}), not by ({sx},{sy})"
        return "weston's pointer does not show"

    def size_problem(self, shot):
        if (shot.w, shot.h) != (self.w, self.h):
            return f"the screenshot is {shot.w}x{shot.h}, not {self.w}x{self.h}"
        return None

    def background_problem(self, shot):
        """Where the bare desktop does not show, now that no window should stand on it: at
        the edges of the output, away from the top-left corner, where the compositor's own
        pointer may stand."""
        for x, y in ((self.w - 1, 0), (self.w // 2, 0), (0, self.h // 2), (0, self.h - 1),
                     (self.w - 1, self.h - 1)):
            if shot.rgb(x, y) != BACKGROUND:
                return f"the desktop at ({x},{y}) is {shot.rgb(x, y)}, not {BACKGROUND}"
        return None

    def point_at(self, x, y):
        """The pointer to the middle of the editor's logical pixel (x, y)."""
        wt.run(["xdotool", "mousemove", "--window", self.window,
                str(x * self.picture + self.picture // 2), str(y * self.picture + self.picture // 2)])

    def shot(self):
        """The compositor's output as an 8-bit PPM."""
        folder = tempfile.mkdtemp(dir=self.dir)  # the client writes its file there
        try:
            wt.run(["weston-screenshooter"], cwd=folder, env=self.client_env)
            names = os.listdir(folder)
            if len(names) != 1:
                raise Failure(f"weston-screenshooter left {names}, not one file")
            path = os.path.join(folder, names[0])
            with open(path, "rb") as f:
                head = f.read(24)
            if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
                raise Failure(f"the screenshot {names[0]} is not a PNG")
            w, h = struct.unpack(">II", head[16:24])
            rgb = wt.run(["stream", "-map", "rgb", "-storage-type", "char", path, "-"])
            if len(rgb) != w * h * 3:
                raise Failure(f"{len(rgb)} bytes of pixels in a {w}x{h} screenshot")
            return b"P6\n%d %d\n255\n" % (w, h) + rgb
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def stop(self, failed):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=wt.EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if failed and wt.ARGS.artifacts and os.path.exists(self.log):
            os.makedirs(wt.ARGS.artifacts, exist_ok=True)
            shutil.copy(self.log, os.path.join(wt.ARGS.artifacts, "weston.log"))
        shutil.rmtree(self.dir, ignore_errors=True)


class WaylandEditor(wt.Editor):
    """One run of `pictarn` as a client of the compositor. The pointer rests at REST as the
    window opens there, filling the output, so that moves and clicks in weston's X window
    land where they do in the X11 test's window. Its compositor is the one whose output has
    the scale `scale`."""

    def __init__(self, name, video_driver="wayland", x_display=False, scale=1):
        compositor(scale).rest_pointer()
        self.prepare(name, "wayland")
        shutil.copy(wt.ARGS.cur_dat, os.path.join(self.dir, "cur.dat"))
        no_plugins = os.path.join(self.dir, "no-decoration-plugins")
        os.mkdir(no_plugins)
        env = dict(WESTON.client_env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.audio,
                   # The window without the decorations that libdecor can draw, wherever
                   # a machine has them: the output shows the editor's picture alone.
                   LIBDECOR_PLUGIN_DIR=no_plugins)
        env.pop("SDL_VIDEODRIVER", None)
        if video_driver:
            env["SDL_VIDEODRIVER"] = video_driver
        if not x_display:
            env.pop("DISPLAY", None)
        self.window = WESTON.window
        self.w, self.h = WESTON.w, WESTON.h
        self.relayout()
        self.launch([wt.ARGS.program], self.dir, env)

    def shot(self):
        self.last = wt.Shot(WESTON.shot(), self.scale, self.ox, self.oy)
        return self.last


def scripted_screen(script):
    """The screen as pictarn-replay shows it after `script`, as an 8-bit PPM."""
    folder = tempfile.mkdtemp(prefix="pictarn-wayland-replay-")
    try:
        shutil.copy(wt.ARGS.cur_dat, os.path.join(folder, "cur.dat"))
        with open(os.path.join(folder, "script.txt"), "w", encoding="utf-8") as f:
            f.write(script + "shot screen.ppm\n")
        wt.run([wt.ARGS.replay, "script.txt"], cwd=folder)
        with open(os.path.join(folder, "screen.ppm"), "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def whole_screen(reference):
    """A check of every pixel of the output against the scripted host's screen enlarged by
    the editor's scale: each logical pixel a square of one colour, the colour of the same
    pixel there."""
    ref = wt.Shot(reference, 1, 0, 0)
    if (ref.w, ref.h) != (wt.WIDTH, wt.HEIGHT):
        raise Failure(f"pictarn-replay's shot is {ref.w}x{ref.h}")
    return lambda shot: wt.blocks_problem(shot, ref)


# The start-up screen with the pointer resting at REST since the start.
STARTUP_SCRIPT = f"mouse {REST[0]} {REST[1]} 0\nwait 100\n"


def no_x_window_named_pictarn():
    found = wt.run(["xdotool", "search", "--all", "--name", "^Pictarn$"], check=False).split()
    return f"X windows named Pictarn on the X server: {found}" if found else None


# ---- the tests --------------------------------------------------------------------------

def test_a_session_through_the_wayland_driver():
    """With SDL_VIDEODRIVER=wayland and no X display: the window maps and shows the start-up
    screen pixel for pixel as the scripted host draws it, sharply enlarged, with the editor's
    own arrow and no system pointer over it; a click paints a cell white; the close box and
    [Y] end the program with status 0."""
    problem = whole_screen(scripted_screen(STARTUP_SCRIPT))
    with WaylandEditor("session") as ed:
        ed.wait_for("the start-up screen", [], extra=lambda: problem(ed.last))
        ed.click(230, 140)  # row 2, column 3
        ed.move(*REST)
        ed.wait_for("cell 2,3 painted", wt.cell_pixels(2, 3, WHITE) + wt.status_pixels("2,3")
                    + [(REST[0] + 1, REST[1] + 2, WHITE, "arrow")])
        wt.confirm_exit(ed)


def test_sigterm_ends_it_at_once():
    """SIGTERM ends the program by the signal itself, and its window leaves the desktop."""
    with WaylandEditor("sigterm") as ed:
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.proc.send_signal(signal.SIGTERM)
        status = ed.wait_exit()
        if status != -signal.SIGTERM:
            raise Failure(f"after SIGTERM pictarn ended with status {status}, not by the signal: "
                          f"{ed.stderr()[-2000:]}")
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            shot = ed.last = wt.Shot(WESTON.shot(), 1, 0, 0)
            left = WESTON.background_problem(shot)
            if left is None:
                break
            if time.monotonic() > deadline:
                raise Failure(f"the window stayed after the program ended: {left}")
            time.sleep(0.03)


def test_a_wayland_desktop_is_taken_before_its_x_server():
    """With both a Wayland display and an X display in its environment and no driver named,
    as on a Wayland desktop that keeps an X server for older programs, the window opens on
    the Wayland compositor and none on the X server."""
    problem = whole_screen(scripted_screen(STARTUP_SCRIPT))
    with WaylandEditor("desktop", video_driver=None, x_display=True) as ed:
        ed.wait_for("the start-up screen on the compositor", [], extra=lambda: problem(ed.last))
        if found := no_x_window_named_pictarn():
            raise Failure(found)
        wt.confirm_exit(ed)


def test_a_wayland_display_with_no_compositor_leaves_the_x_server():
    """A session whose WAYLAND_DISPLAY names no compositor (a variable left from another
    session) still gets the window, on the X server, as the X11 test drives it."""
    saved = dict(os.environ)
    os.environ.update(WAYLAND_DISPLAY="no-compositor-here", XDG_RUNTIME_DIR=compositor().dir)
    os.environ.pop("SDL_VIDEODRIVER", None)
    try:
        ed = wt.Editor("no-compositor")
    finally:
        os.environ.clear()
        os.environ.update(saved)
    with ed:
        ed.wait_for("the title bar on the X server", [(300, 3, CYAN, "title bar")])
        wt.confirm_exit(ed)


def sharp_on_a_dense_output(scale):
    """The test of an output of 640 x 480 units at `scale`, its pixels `scale` times denser."""
    def test():
        """The window draws into the output's own pixels: the start-up screen is the scripted
        host's, each of its pixels a whole square of `scale` output pixels in one of the 16
        colours; the drawn pointer reaches the last pixel of the picture where the physical
        pointer stands on the output's last pixel, and its first at the first; a click
        paints the cell under the physical pointer."""
        startup = whole_screen(scripted_screen(STARTUP_SCRIPT))
        with WaylandEditor(f"scale-{scale}", scale=scale) as ed:
            if ed.scale != scale:
                raise Failure(f"the editor's scale on the {WESTON.w}x{WESTON.h} output would be {ed.scale}")
            ed.wait_for("the start-up screen", [], extra=lambda: startup(ed.last))
            for x, y in ((WESTON.w - 1, WESTON.h - 1), (0, 0)):
                shown = whole_screen(scripted_screen(f"{STARTUP_SCRIPT}mouse {x // scale} {y // scale} 0\nwait 100\n"))
                wt.run(["xdotool", "mousemove", "--window", ed.window, str(x), str(y)])
                ed.wait_for(f"the pointer at output pixel ({x},{y})", [], extra=lambda: shown(ed.last))
            ed.click(230, 140)  # row 2, column 3
            ed.move(*REST)
            ed.wait_for("cell 2,3 painted", wt.cell_pixels(2, 3, WHITE) + wt.status_pixels("2,3")
                        + [(REST[0] + 1, REST[1] + 2, WHITE, "arrow")], extra=lambda: wt.blocks_problem(ed.last))
            wt.confirm_exit(ed)
    test.__name__ = f"test_sharp_on_an_output_of_scale_{scale}"
    return test


# The tests of a dense output last: each on a compositor of its own, whose output has that
# scale.
TESTS = [test_a_session_through_the_wayland_driver, test_sigterm_ends_it_at_once,
         test_a_wayland_desktop_is_taken_before_its_x_server,
         test_a_wayland_display_with_no_compositor_leaves_the_x_server] + [
         sharp_on_a_dense_output(scale) for scale in (2, 3)]


def options(parser):
    wt.path_options(parser, "--program", "--replay", "--cur-dat")


def compositor(scale=1):
    """The compositor with an output of the given scale, started now unless it runs: the
    one of 1280 x 960 units at scale 1, or one of 640 x 480 units at a higher scale. The
    one running before, of another scale, ends first (its X window would be found too)."""
    global WESTON
    if WESTON is not None and WESTON.scale == scale:
        return WESTON
    if WESTON is not None:
        WESTON.stop(TALLY.failed > 0)
        WESTON = None
    start = time.monotonic()
    weston = Weston() if scale == 1 else Weston(wt.WIDTH, wt.HEIGHT, scale)
    try:
        weston.wait_ready()
    except Failure as e:
        weston.stop(True)
        raise Failure(f"weston did not start at scale {scale}: {e}")
    print(f"weston ready after {time.monotonic() - start:.1f} s, output {weston.w}x{weston.h} at scale {scale}",
          flush=True)
    WESTON = weston
    return WESTON


@contextlib.contextmanager
def session(args, tally):
    """The compositors of the run, each started by the first test that needs it; the last
    one's log kept when a test failed."""
    global TALLY
    TALLY = tally
    try:
        yield
    finally:
        if WESTON is not None:
            WESTON.stop(tally.failed > 0)
