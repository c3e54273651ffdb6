#!/usr/bin/env python3
"""The editor in a real X window, used as a person would use it.

Each test starts `pictarn` in a fresh working directory on the X server named by DISPLAY,
finds its window, and drives it with real pointer moves, clicks and key presses (xdotool,
whose XTEST events are real input to the server). What the editor shows is read back from
screenshots of the window (ImageMagick's `import`), mapped to the editor's 640 x 480
pixels at the window's scale; what it sounds is read back from the file that SDL's
file-writing audio driver writes.

Nothing here sleeps for a fixed time to let the editor catch up: every step waits for the
screen state it needs by taking screenshots until that state shows, within a time limit,
and every external command has a time limit of its own. A failure names the step, the
place and the colour expected and found, and leaves the last screenshot, the audio and
the program's standard error in the artifacts directory.

    DISPLAY=:N window_test.py --program build/pictarn --cur-dat build/cur.dat \\
        --font data/font8x8.txt --artifacts DIR [TEST ...]

Prints one line per test and closes with "window-tests: N passed, N failed".
"""

import argparse
import array
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

WIDTH, HEIGHT = 640, 480

# The 16 colours as the window shows them (6-bit palette levels widened to 8 bits).
COLOURS = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
    (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
    (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]
BLACK, CYAN, RED, DARK_GREY, LIGHT_GREEN, YELLOW, WHITE = (
    COLOURS[0], COLOURS[3], COLOURS[4], COLOURS[8], COLOURS[10], COLOURS[14], COLOURS[15])
NAMES = {c: n for c, n in zip(COLOURS, [
    "black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey", "dark grey",
    "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"])}

# The colour picker's cells: row r, column c at (210 + 25c, 210 + 25r), 25 pixels square.
PICKER = [[1, 2, 3, 5, 6, 7, 8], [9, 10, 11, 12, 13, 14, 15]]

# Where the pointer rests between steps: the black workspace between the grid and the
# status line, away from every tool, and its 16 x 16 image with it.
REST = (100, 430)

STEP_TIMEOUT = 15.0   # seconds for one screen state to show
EXIT_TIMEOUT = 15.0   # seconds for the process to end when asked to
AUDIO_RATE = 44100    # the host asks for 44.1 kHz, signed 16-bit, mono; the disk driver takes it

ARGS = None
FONT = {}


class Failure(Exception):
    pass


def name_of(rgb):
    return NAMES.get(rgb, "unnamed")


def run(cmd, timeout=10.0, check=True):
    """Runs an external command with a time limit; its standard output as bytes."""
    try:
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(cmd)}: no answer within {timeout:g} s")
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(cmd)}: status {done.returncode}: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def load_font(path):
    """The 8 x 8 font from its text form: code -> 8 rows of 8 booleans."""
    font, code, rows = {}, None, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if code is None:
                if line.startswith("code "):
                    code, rows = int(line.split()[1]), []
                continue
            rows.append([ch == "#" for ch in line[:8]])
            if len(rows) == 8:
                font[code] = rows
                code = None
    if len(font) != 256:
        raise Failure(f"{path}: {len(font)} glyphs, not 256")
    return font


# ---- the screen as a screenshot shows it ------------------------------------------------

class Shot:
    """A screenshot of the window, read at the editor's logical pixels."""

    def __init__(self, ppm, scale, ox, oy):
        self.ppm = ppm
        parts, pos = [], 0
        while len(parts) < 4:  # P6, width, height, maxval, each after white space
            while ppm[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not ppm[pos:pos + 1].isspace():
                pos += 1
            parts.append(ppm[start:pos])
        if parts[0] != b"P6" or parts[3] != b"255":
            raise Failure(f"screenshot is not an 8-bit PPM: {parts}")
        self.w, self.h = int(parts[1]), int(parts[2])
        self.data = memoryview(ppm)[pos + 1:]
        self.scale, self.ox, self.oy = scale, ox, oy

    def rgb(self, x, y):
        """The colour shown at logical pixel (x, y): the middle of its square on screen."""
        sx = x * self.scale + self.ox + self.scale // 2
        sy = y * self.scale + self.oy + self.scale // 2
        if not (0 <= sx < self.w and 0 <= sy < self.h):
            raise Failure(f"({x},{y}) lies outside the {self.w}x{self.h} screenshot")
        i = (sy * self.w + sx) * 3
        return tuple(self.data[i:i + 3])

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.ppm)


def mismatch(shot, expected):
    """The first of (x, y, colour, what) that the shot does not show, as a sentence."""
    for x, y, colour, what in expected:
        found = shot.rgb(x, y)
        if found != colour:
            return (f"{what} at ({x},{y}): expected {name_of(colour)} {colour}, "
                    f"found {name_of(found)} {found}")
    return None


def blocks_problem(shot, picture=None):
    """Whether the whole screenshot is the picture enlarged by whole blocks: every pixel of
    it one of the 16 colours, each of the 640 x 480 pixels a square of shot.scale pixels in
    one colour at the shot's corner (that of `picture`, a 640 x 480 Shot, if given), and
    black bars around it. None, or a sentence about the first pixel that differs and how
    many do."""
    data = bytes(shot.data[:shot.w * shot.h * 3])
    if len(data) != shot.w * shot.h * 3:
        return f"the shot holds {len(data)} bytes of pixels, not {shot.w * shot.h * 3}"
    s, ox, oy = shot.scale, shot.ox, shot.oy
    if ox < 0 or oy < 0 or ox + WIDTH * s > shot.w or oy + HEIGHT * s > shot.h:
        return f"the picture at scale {s} with its corner at ({ox},{oy}) does not fit the {shot.w}x{shot.h} shot"
    bar = bytes(3 * shot.w)
    rows = [bar] * oy
    for y in range(HEIGHT):
        if picture is not None:
            line = bytes(picture.data[y * WIDTH * 3:(y + 1) * WIDTH * 3])
        else:  # each block the colour of its top-left pixel
            at = ((oy + y * s) * shot.w + ox) * 3
            line = b"".join(data[at + 3 * s * x:at + 3 * s * x + 3] for x in range(WIDTH))
        wide = bar[:3 * ox] + b"".join(line[i:i + 3] * s for i in range(0, len(line), 3))
        rows += [wide + bar[:len(bar) - len(wide)]] * s
    rows += [bar] * (shot.h - len(rows))
    expected = b"".join(rows)
    palette = {bytes(c) for c in COLOURS}
    if data == expected:
        # Whole blocks; of the 16 colours, where no picture gave them.
        strange = next((i // 3 for i in range(0, len(data), 3) if data[i:i + 3] not in palette), None)
        if strange is None:
            return None
    else:
        strange = next((i // 3 for i in range(0, len(data), 3) if data[i:i + 3] not in palette), None)
    if strange is not None:
        got = tuple(data[strange * 3:strange * 3 + 3])
        return f"the shot's pixel ({strange % shot.w},{strange // shot.w}) is {got}, none of the 16 colours"
    first = next(i for i in range(0, len(data), 3) if data[i:i + 3] != expected[i:i + 3]) // 3
    differing = sum(1 for i in range(0, len(data), 3) if data[i:i + 3] != expected[i:i + 3])
    sx, sy = first % shot.w, first // shot.w
    want, got = tuple(expected[first * 3:first * 3 + 3]), tuple(data[first * 3:first * 3 + 3])
    return (f"{differing} of the shot's pixels are not whole blocks of the picture at scale {s}; the first at "
            f"({sx},{sy}), picture pixel ({(sx - ox) // s},{(sy - oy) // s}): expected {name_of(want)} {want}, "
            f"found {name_of(got)} {got}")


def text_pixels(text, x, y, colour, background, what):
    """Every pixel of the 8 x 8 glyphs of `text` at (x, y), 8 pixels apart."""
    out = []
    for i, ch in enumerate(text):
        glyph = FONT[ord(ch)]
        for r in range(8):
            for c in range(8):
                out.append((x + 8 * i + c, y + r, colour if glyph[r][c] else background,
                            f"{what}: glyph of {ch!r} row {r} column {c}"))
    return out


def status_pixels(text):
    """The status line showing `text` in cyan, and blank after it to the end of its strip."""
    out = text_pixels(text, 5, 464, CYAN, BLACK, f"status line {text!r}")
    for x in range(5 + 8 * len(text), 635, 3):
        for y in range(461, 475, 2):
            out.append((x, y, BLACK, f"status line after {text!r}"))
    for x in range(3, 637, 7):
        out += [(x, 459, YELLOW, "status line frame"), (x, 476, YELLOW, "status line frame")]
    return out


def cell_pixels(row, col, colour, every=1):
    """The inside of a grid cell in one colour, and its four red sides."""
    x0, y0 = 160 + 20 * col, 90 + 20 * row
    out = [(x, y, colour, f"cell {row},{col}")
           for y in range(y0 + 1, y0 + 20, every) for x in range(x0 + 1, x0 + 20, every)]
    for k in range(1, 20, 3):
        out += [(x0 + k, y0, RED, f"top line of cell {row},{col}"),
                (x0 + k, y0 + 20, RED, f"bottom line of cell {row},{col}"),
                (x0, y0 + k, RED, f"left line of cell {row},{col}"),
                (x0 + 20, y0 + k, RED, f"right line of cell {row},{col}")]
    return out


def box_pixels(title):
    """The message box: its cyan title bar with the title in yellow, its yellow frame."""
    out = text_pixels(title, 205, 189, YELLOW, CYAN, f"message box title {title!r}")
    out += [(x, 194, CYAN, "message box title bar") for x in range(215 + 8 * len(title), 400, 9)]
    out += [(x, 184, YELLOW, "message box frame") for x in range(200, 401, 10)]
    out += [(x, 276, YELLOW, "message box frame") for x in range(199, 402, 10)]
    out += [(x, 205, BLACK, "message box body") for x in range(205, 396, 10)]
    return out


def pointer_pixels(px, py, drawing):
    """The 16 x 16 square of the applied pointer with its hot spot (5, 0) at (px, py) over
    black: white where the drawing has a colour, black (the screen showing through) where
    it has none."""
    return [(px - 5 + c, py + r, WHITE if drawing[r][c] else BLACK, f"pointer row {r} column {c}")
            for r in range(16) for c in range(16)]


def preview_pixels(drawing):
    return [(560 + c, 380 + r, COLOURS[drawing[r][c]], f"preview of cell {r},{c}")
            for r in range(16) for c in range(16)]


def stored_form(drawing):
    """The icon record as it lies in a file: 256 little-endian 16-bit values row by row,
    every byte 0x0A preceded by 0x0D."""
    raw = bytearray()
    for row in drawing:
        for v in row:
            raw += v.to_bytes(2, "little", signed=True)
    out = bytearray()
    for b in raw:
        if b == 0x0A:
            out.append(0x0D)
        out.append(b)
    return bytes(out)


# ---- the program in its window ----------------------------------------------------------

class Editor:
    """One run of `pictarn` in its own working directory, with the audio written to a file."""

    def __init__(self, name, with_cur_dat=True, program=None, args=(), cwd=None, env=None):
        """By default the program of --program in a working directory of its own, with or
        without "cur.dat"; otherwise `program` with `args` in `cwd`, with `env` in place of
        this process's environment. The audio and standard error are kept in a directory
        of the test's own either way."""
        self.name = name
        self.dir = tempfile.mkdtemp(prefix=f"pictarn-window-{name}-")
        if with_cur_dat and cwd is None:
            shutil.copy(ARGS.cur_dat, os.path.join(self.dir, "cur.dat"))
        self.audio = os.path.join(self.dir, "audio.raw")
        env = dict(os.environ if env is None else env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.audio)
        self.err_path = os.path.join(self.dir, "stderr.txt")
        self.err = open(self.err_path, "wb")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([program or ARGS.program, *args], cwd=cwd or self.dir, env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.err)
        self.last = None
        try:
            self.window = self.find_window()
            out = run(["xdotool", "getwindowgeometry", "--shell", self.window]).decode()
            geometry = dict(line.split("=", 1) for line in out.split() if "=" in line)
            self.w, self.h = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
            self.relayout()
        except BaseException:
            self.close(True)
            raise

    def find_window(self):
        deadline = time.monotonic() + STEP_TIMEOUT
        while time.monotonic() < deadline:
            self.alive("while its window was awaited")
            found = run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "^Pictarn$"],
                        check=False).decode().split()
            if found:
                return found[0]
            time.sleep(0.05)
        raise Failure(f"no visible window named Pictarn of process {self.proc.pid} within {STEP_TIMEOUT:g} s")

    def relayout(self):
        """The window's scale and the picture's corner in it, as the host lays it out."""
        self.scale = max(1, min(self.w // WIDTH, self.h // HEIGHT))
        self.ox = (self.w - WIDTH * self.scale) // 2
        self.oy = (self.h - HEIGHT * self.scale) // 2

    def resize(self, w, h):
        run(["xdotool", "windowsize", self.window, str(w), str(h)])
        self.w, self.h = w, h
        self.relayout()

    def alive(self, when):
        if self.proc.poll() is not None:
            raise Failure(f"pictarn ended with status {self.proc.returncode} {when}: {self.stderr()[-2000:]}")

    def stderr(self):
        self.err.flush()
        with open(self.err_path, "rb") as f:
            text = f.read().decode(errors="replace")
        # SDL's file-writing audio driver announces itself; that is not the program's.
        return "\n".join(l for l in text.splitlines() if "disk i/o audio" not in l and "Writing to file" not in l)

    def shot(self):
        try:
            ppm = run(["import", "-window", self.window, "-depth", "8", "ppm:-"])
        except Failure:
            self.alive("while its window was being read")  # gone with its window: say so
            raise
        self.last = Shot(ppm, self.scale, self.ox, self.oy)
        return self.last

    def wait_for(self, what, expected, timeout=STEP_TIMEOUT, extra=None):
        """Takes screenshots until every pixel of `expected` shows (and `extra()` gives no
        complaint); the last shot."""
        deadline = time.monotonic() + timeout
        while True:
            self.alive(f"while waiting for {what}")
            shot = self.shot()
            if (shot.w, shot.h) != (self.w, self.h):
                problem = f"the window is {shot.w}x{shot.h}, not {self.w}x{self.h}"
            else:
                problem = mismatch(shot, expected)
            if problem is None and extra is not None:
                problem = extra()
            if problem is None:
                return shot
            if time.monotonic() > deadline:
                raise Failure(f"{what}: not shown within {timeout:g} s: {problem}")
            time.sleep(0.03)

    def at(self, x, y):
        """Window pixel of the middle of logical pixel (x, y)."""
        return [str(x * self.scale + self.ox + self.scale // 2), str(y * self.scale + self.oy + self.scale // 2)]

    def move(self, x, y):
        run(["xdotool", "mousemove", "--window", self.window, *self.at(x, y)])

    def click(self, x, y, button=1):
        run(["xdotool", "mousemove", "--window", self.window, *self.at(x, y), "click", str(button)])

    def press(self, x, y, button=1):
        run(["xdotool", "mousemove", "--window", self.window, *self.at(x, y), "mousedown", str(button)])

    def release(self, button=1):
        run(["xdotool", "mouseup", str(button)])

    def focus(self):
        run(["xdotool", "windowfocus", self.window])
        deadline = time.monotonic() + STEP_TIMEOUT
        while run(["xdotool", "getwindowfocus"]).decode().strip() != self.window:
            if time.monotonic() > deadline:
                raise Failure("the window did not take the keyboard focus")
            time.sleep(0.02)

    def type(self, text):
        self.focus()
        run(["xdotool", "type", "--delay", "40", text], timeout=30)

    def key(self, name):
        self.focus()
        run(["xdotool", "key", name])

    def wait_exit(self):
        try:
            return self.proc.wait(timeout=EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"pictarn did not end within {EXIT_TIMEOUT:g} s")

    def samples(self):
        # The audio device opens only while the speaker sounds: a program that never
        # sounded has written no file.
        if not os.path.exists(self.audio):
            return array.array("h")
        with open(self.audio, "rb") as f:
            raw = f.read()
        s = array.array("h")
        s.frombytes(raw[: len(raw) // 2 * 2])
        if sys.byteorder != "little":
            s.byteswap()
        return s

    def close(self, failed):
        if failed:
            # A test that failed with a button down would leave it down for the next ones.
            run(["xdotool", "mouseup", "1"], check=False)
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait(timeout=EXIT_TIMEOUT)
        self.err.close()
        if failed and ARGS.artifacts:
            os.makedirs(ARGS.artifacts, exist_ok=True)
            if self.last is not None:
                self.last.save(os.path.join(ARGS.artifacts, f"{self.name}-last-shot.ppm"))
            for f in ("stderr.txt", "audio.raw"):
                if os.path.exists(os.path.join(self.dir, f)):
                    shutil.copy(os.path.join(self.dir, f), os.path.join(ARGS.artifacts, f"{self.name}-{f}"))
        shutil.rmtree(self.dir, ignore_errors=True)


def sanitizer_clean(ed):
    err = ed.stderr()
    for sign in ("AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"):
        if sign in err:
            raise Failure(f"the sanitizers report a fault:\n{err[-4000:]}")


def confirm_exit(ed):
    """The close box, its confirmation, and [Y] ending the process with status 0."""
    ed.click(631, 10)
    ed.wait_for("the exit confirmation",
                box_pixels("Message!")
                + text_pixels("Are you sure you want", 210, 210, CYAN, BLACK, "first line")
                + text_pixels("to Exit?", 210, 225, CYAN, BLACK, "second line")
                + text_pixels("[Y]  [N]", 270, 260, WHITE, BLACK, "choice line"))
    ed.click(280, 262)
    status = ed.wait_exit()
    if status != 0:
        raise Failure(f"[Y] ended pictarn with status {status}, not 0: {ed.stderr()[-2000:]}")
    sanitizer_clean(ed)


def off_pointer(pixels, px, py):
    """The pixels that the pointer standing at (px, py) leaves in sight: its 16 x 16 image
    has the hot spot at column 5, row 0."""
    return [p for p in pixels if not (px - 6 <= p[0] <= px + 11 and py - 1 <= p[1] <= py + 16)]


def confirmation_pixels():
    return (box_pixels("Message!")
            + text_pixels("Are you sure you want", 210, 210, CYAN, BLACK, "first line")
            + text_pixels("to Exit?", 210, 225, CYAN, BLACK, "second line")
            + text_pixels("[Y]  [N]", 270, 260, WHITE, BLACK, "choice line"))


def hand_click(ed, x, y):
    """A click as a hand makes it: the button down for 100 ms, many passes of the main loop."""
    ed.press(x, y)
    time.sleep(0.1)
    ed.release()


def drawing_pixels(drawing):
    """Every cell of the grid in its colour, and the preview."""
    out = []
    for r in range(16):
        for c in range(16):
            out += cell_pixels(r, c, COLOURS[drawing[r][c]], 4)
    return out + preview_pixels(drawing)


def ask_to_close(ed):
    """What a window manager sends when its close button is pressed: WM_DELETE_WINDOW in a
    WM_PROTOCOLS client message (unlike xdotool windowclose, which destroys the window)."""
    from Xlib import X, display, protocol
    d = display.Display()
    try:
        window = d.create_resource_object("window", int(ed.window))
        protocols = d.intern_atom("WM_PROTOCOLS")
        if d.intern_atom("WM_DELETE_WINDOW") not in (window.get_wm_protocols() or []):
            raise Failure("the window does not take WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        d.sync()
    finally:
        d.close()


def expect_signal_end(ed, sig):
    status = ed.wait_exit()
    if status != -sig:
        raise Failure(f"pictarn ended with status {status} after signal {sig}, not by the signal")


# ---- sound ------------------------------------------------------------------------------

def half_waves(s, begin, end):
    """The runs of equal samples between begin and end: (start, length, value)."""
    runs = []
    i = begin
    while i < end:
        j = i
        while j < end and s[j] == s[i]:
            j += 1
        runs.append((i, j - i, s[i]))
        i = j
    return runs


def sounding(s):
    """First and one past the last sample that is not silent."""
    first = next((i for i, v in enumerate(s) if v != 0), None)
    if first is None:
        raise Failure("the audio is silent throughout")
    last = len(s) - next(i for i, v in enumerate(reversed(s)) if v != 0)
    return first, last


def frequency(s, begin, end):
    """Hz from the rising edges between begin and end."""
    rises = [i for i in range(max(begin, 1), end) if s[i] > 0 >= s[i - 1]]
    if len(rises) < 2:
        return 0.0
    return (len(rises) - 1) * AUDIO_RATE / (rises[-1] - rises[0])


def check_tone(s, begin, end, hz, what):
    """A square wave of `hz` within 2 %, also in every 100 ms window of it."""
    found = frequency(s, begin, end)
    if abs(found - hz) > 0.02 * hz:
        raise Failure(f"{what}: {found:.1f} Hz, not {hz} Hz")
    window = AUDIO_RATE // 10
    for w in range(begin, end - window + 1, window):
        f = frequency(s, w, w + window)
        if abs(f - hz) > 0.02 * hz:
            raise Failure(f"{what}: {f:.1f} Hz in the window at {ms(w):.0f} ms, not {hz} Hz")
    for start, length, value in half_waves(s, begin, end):
        if value == 0:
            raise Failure(f"{what}: a gap of {length} silent samples at {ms(start):.0f} ms")


def ms(samples):
    return samples * 1000.0 / AUDIO_RATE


def check_rate(s, lifetime):
    # The disk driver writes in real time while the audio device is open, from the first
    # tone after a silence of a second (each opening writes the file anew): the file's
    # length at 44.1 kHz mono cannot be longer than the process lived.
    seconds = len(s) / AUDIO_RATE
    if not seconds <= lifetime + 0.2:
        raise Failure(f"{len(s)} samples of audio ({seconds:.2f} s at {AUDIO_RATE} Hz mono) "
                      f"from a run of {lifetime:.2f} s: not 16-bit mono at {AUDIO_RATE} Hz")


# ---- the tests --------------------------------------------------------------------------

def test_a_session_drawn_saved_applied_and_closed():
    """Start-up screen, a painted cell and its row and column, a colour from the picker used
    for the next cells, a name typed into Save and the file's exact bytes, the drawing as
    the pointer after Apply with its 300 Hz beep, and [Y] of the close box."""
    ed = Editor("session")
    failed = True
    try:
        drawing = [[0] * 16 for _ in range(16)]
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        # The driver's arrow at the resting place: its first white pixels.
        ed.wait_for("the pointer at its resting place", [(REST[0] + 1, REST[1] + 2, WHITE, "arrow")])

        # The start-up screen.
        startup = []
        for x in range(30, 595, 12):
            startup += [(x, 2, CYAN, "title bar"), (x, 18, CYAN, "title bar")]
        startup += [(x, 0, YELLOW, "title bar outline") for x in range(0, 640, 16)]
        startup += [(x, 20, YELLOW, "title bar outline") for x in range(0, 640, 16)]
        startup += [(0, 10, YELLOW, "title bar outline"), (639, 10, YELLOW, "title bar outline")]
        for k in range(17):
            for j in range(16):
                startup += [(170 + 20 * j, 90 + 20 * k, RED, f"grid line y {90 + 20 * k}"),
                            (160 + 20 * k, 100 + 20 * j, RED, f"grid line x {160 + 20 * k}")]
        for r in range(16):
            for c in range(16):
                startup += [(170 + 20 * c, 100 + 20 * r, BLACK, f"cell {r},{c}"),
                            (161 + 20 * c, 91 + 20 * r, BLACK, f"cell {r},{c}"),
                            (179 + 20 * c, 109 + 20 * r, BLACK, f"cell {r},{c}")]
        startup += [(x, y, WHITE, "colour swatch") for x in range(551, 587, 5) for y in range(230, 260, 5)]
        startup += [(550, 245, YELLOW, "swatch outline"), (587, 245, YELLOW, "swatch outline"),
                    (570, 229, YELLOW, "swatch outline"), (570, 260, YELLOW, "swatch outline")]
        # Sharp: each of the picture's pixels a whole block of one of its colours.
        ed.wait_for("the start-up screen", startup, extra=lambda: blocks_problem(ed.last))

        # A click paints a cell in white; the status line shows its row and column.
        ed.click(230, 140)  # row 2, column 3
        drawing[2][3] = 15
        ed.move(*REST)
        ed.wait_for("cell 2,3 painted", cell_pixels(2, 3, WHITE) + status_pixels("2,3"))

        # The colour picker, opened by the swatch.
        ed.click(560, 235)
        picker = box_pixels("Select Color")
        for r in range(2):
            for c in range(7):
                picker.append((222 + 25 * c, 222 + 25 * r, COLOURS[PICKER[r][c]], f"picker cell {r},{c}"))
                picker.append((210 + 25 * c, 222 + 25 * r, WHITE, "picker grid line"))
        ed.wait_for("the colour picker", picker)
        # Light green, held down until the picker has closed: the press stands over grid
        # cell 7,4, which it leaves as it was, while the status line follows the pointer.
        ed.press(247, 247)
        ed.wait_for("the picker closed, cell 7,4 untouched under the held button",
                    [(385, 195, BLACK, "grid under the closed picker"),
                     (305, 235, BLACK, "grid under the closed picker"),
                     (553, 255, LIGHT_GREEN, "colour swatch"),
                     (570, 258, LIGHT_GREEN, "colour swatch"),
                     (550, 256, WHITE, "swatch outline after the picker")]
                    + off_pointer(cell_pixels(7, 4, BLACK), 247, 247) + status_pixels("7,4"))
        ed.release()
        ed.move(*REST)
        ed.click(350, 200)  # row 5, column 9, in the new colour
        drawing[5][9] = 10
        ed.move(*REST)
        ed.wait_for("cell 5,9 painted light green", cell_pixels(5, 9, LIGHT_GREEN) + status_pixels("5,9"))

        # Save: a name typed, Enter, OK.
        ed.click(553, 178)
        ed.wait_for("the Save dialog",
                    box_pixels("Save!")
                    + text_pixels("Enter file name", 210, 210, CYAN, BLACK, "first line")
                    + text_pixels("[OK]  [CANCEL]", 247, 260, DARK_GREY, BLACK, "greyed buttons"))
        ed.type("Win1")
        typed = []
        for i, ch in enumerate("Win1"):
            typed += text_pixels(ch, 251 + 9 * i, 232, WHITE, BLACK, "typed name")
        ed.wait_for("the typed name", typed)
        ed.key("Return")
        ed.wait_for("the buttons after Enter", text_pixels("[OK]  [CANCEL]", 247, 260, WHITE, BLACK, "buttons"))
        saved = stored_form(drawing)
        path = os.path.join(ed.dir, "Win1.icn")
        # The held press of OK stands over cell 8,4, which it leaves as it was.
        ed.press(255, 262)
        ed.wait_for("the Save dialog closed, cell 8,4 untouched under the held button",
                    [(385, 195, BLACK, "grid under the closed dialog")]
                    + off_pointer(cell_pixels(8, 4, BLACK), 255, 262) + status_pixels("8,4"),
                    extra=lambda: None if os.path.exists(path) else "no Win1.icn in the working directory")
        ed.release()
        with open(path, "rb") as f:
            written = f.read()
        if written != saved:
            first = next((i for i in range(min(len(written), len(saved))) if written[i] != saved[i]),
                         min(len(written), len(saved)))
            raise Failure(f"Win1.icn holds {len(written)} bytes, not the {len(saved)} of the drawing's stored "
                          f"form; first difference at byte {first}")
        ed.move(*REST)
        ed.wait_for("the drawing on the grid and in the preview",
                    cell_pixels(2, 3, WHITE, 3) + cell_pixels(7, 4, BLACK, 3)
                    + cell_pixels(5, 9, LIGHT_GREEN, 3) + cell_pixels(8, 4, BLACK, 3)
                    + cell_pixels(0, 0, BLACK, 3) + cell_pixels(15, 15, BLACK, 3)
                    + preview_pixels(drawing) + status_pixels("8,4"))

        # Apply: the drawing becomes the pointer; a key ends the wait.
        ed.click(580, 148)
        ed.wait_for("Apply's message", status_pixels("Press Any Key to Continue"))
        ed.key("space")
        ed.move(60, 200)
        ed.wait_for("the drawn pointer over the black workspace",
                    pointer_pixels(60, 200, drawing) + status_pixels("Press Any Key to Continue"))
        # And the pointer follows the mouse in that shape.
        ed.move(90, 300)
        ed.wait_for("the drawn pointer after a move", pointer_pixels(90, 300, drawing) + pointer_pixels(60, 200, [[0] * 16] * 16))

        confirm_exit(ed)
        lifetime = time.monotonic() - ed.started

        # The one sound of the session: Apply's beep, 300 Hz for 500 ms.
        s = ed.samples()
        check_rate(s, lifetime)
        begin, end = sounding(s)
        check_tone(s, begin, end, 300, "Apply's beep")
        if abs(ms(end - begin) - 500) > 20:
            raise Failure(f"Apply's beep lasted {ms(end - begin):.1f} ms, not 500 ms")
        failed = False
    finally:
        ed.close(failed)


def test_a_continuous_tone_sounds_until_the_next_beep():
    """Without "cur.dat" a 500 Hz tone sounds from the start; Apply's 300 Hz beep takes
    over, and after its 500 ms all is silent. The window is also resized, so that the
    picture stands letterboxed at another scale, where a click still paints its cell."""
    ed = Editor("no-cur-dat", with_cur_dat=False)
    failed = True
    try:
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        shown_at = time.monotonic()
        # Smaller than the picture at scale 2: scale 1, with black bars around it.
        ed.resize(WIDTH + 360, HEIGHT + 220)
        if (ed.scale, ed.ox, ed.oy) != (1, 180, 110):
            raise Failure(f"the layout of a 1000 x 700 window: scale {ed.scale}, corner ({ed.ox},{ed.oy})")
        ed.move(*REST)
        ed.wait_for("the title bar after the resize",
                    [(300, 3, CYAN, "title bar"), (0, 10, YELLOW, "title bar outline"),
                     (639, 10, YELLOW, "title bar outline"), (REST[0] + 1, REST[1] + 2, WHITE, "arrow")])
        corners = run(["import", "-window", ed.window, "-depth", "8", "ppm:-"])
        bars = Shot(corners, 1, 0, 0)
        for x, y in ((0, 0), (ed.ox - 1, ed.h // 2), (ed.w - 1, ed.oy - 1), (ed.w // 2, ed.h - 1)):
            if bars.rgb(x, y) != BLACK:
                raise Failure(f"the bar around the picture at window pixel ({x},{y}) is {bars.rgb(x, y)}, not black")
        ed.click(430, 380)  # row 14, column 13
        drawing = [[0] * 16 for _ in range(16)]
        drawing[14][13] = 15
        ed.move(*REST)
        ed.wait_for("cell 14,13 painted at the new scale", cell_pixels(14, 13, WHITE) + status_pixels("14,13"),
                    extra=lambda: blocks_problem(ed.last))

        # The tone has sounded for a good second by now; Apply's beep takes over.
        while time.monotonic() < shown_at + 1.5:
            time.sleep(0.05)
        apply_at = time.monotonic()
        ed.click(580, 148)
        ed.wait_for("Apply's message", status_pixels("Press Any Key to Continue"))
        message_at = time.monotonic()
        ed.key("space")
        ed.move(*REST)
        ed.wait_for("the drawn pointer", pointer_pixels(*REST, drawing))
        # Half a second of silence after the beep before the window closes.
        while time.monotonic() < message_at + 1.2:
            time.sleep(0.05)
        confirm_exit(ed)
        lifetime = time.monotonic() - ed.started

        s = ed.samples()
        check_rate(s, lifetime)
        begin, end = sounding(s)
        if ms(begin) > 1000:
            raise Failure(f"the 500 Hz tone began {ms(begin):.0f} ms after the audio device opened")
        # Where 500 Hz half waves (44 or 45 samples) give way to 300 Hz ones (73 or 74): at
        # the first longer than either would be with the other, which holds the switch.
        switch = next((start for start, length, _ in half_waves(s, begin, end) if length >= 59), None)
        if switch is None or switch == begin:
            raise Failure(f"no 500 Hz tone followed by a 300 Hz one in the audio")
        check_tone(s, begin, switch, 500, "the continuous tone")
        check_tone(s, switch, end, 300, "Apply's beep after the continuous tone")
        tone_ms = ms(switch - begin)
        earliest = (apply_at - shown_at) * 1000 - 150  # the device opens after the first frame
        latest = (message_at - ed.started) * 1000 + 50
        if not (earliest <= tone_ms <= latest):
            raise Failure(f"the 500 Hz tone sounded {tone_ms:.0f} ms; it should sound from the start until "
                          f"Apply ({earliest:.0f} to {latest:.0f} ms)")
        if abs(ms(end - switch) - 500) > 20:
            raise Failure(f"Apply's beep lasted {ms(end - switch):.1f} ms, not 500 ms")
        if ms(len(s) - end) < 500:
            raise Failure(f"only {ms(len(s) - end):.0f} ms of audio after the beep, all silent")
        failed = False
    finally:
        ed.close(failed)


def test_each_click_on_apply_applies_once():
    """A click on Apply is over long before its beep and key wait are: after the key the
    editor is back in its main loop (the next click paints), not in a second Apply waiting
    for another key, and the audio holds one beep per click."""
    ed = Editor("apply-once")
    failed = True
    try:
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        rounds = 5
        for k in range(rounds):
            ed.click(580, 148)
            ed.wait_for(f"Apply's message, click {k + 1}", status_pixels("Press Any Key to Continue"))
            ed.key("space")
            ed.click(170 + 20 * k, 100)  # row 0, column k
            ed.move(*REST)
            ed.wait_for(f"cell 0,{k} painted after Apply's key, click {k + 1} (is Apply waiting for a key again?)",
                        cell_pixels(0, k, WHITE, 3) + status_pixels(f"0,{k}"), timeout=5)
        confirm_exit(ed)
        s = ed.samples()
        beeps = []  # stretches of sound apart by more than a few milliseconds of silence
        for start, length, value in half_waves(s, 0, len(s)):
            if value == 0:
                continue
            if beeps and start - beeps[-1][1] < 200:
                beeps[-1][1] = start + length
            else:
                beeps.append([start, start + length])
        if len(beeps) != rounds:
            raise Failure(f"{len(beeps)} beeps in the audio for {rounds} clicks on Apply: "
                          + ", ".join(f"{ms(b):.0f}-{ms(e):.0f} ms" for b, e in beeps))
        failed = False
    finally:
        ed.close(failed)


def save_with_a_human_click(ed, name, drawing):
    """Save as NAME, its OK clicked as a hand does (held over cell 8,4): the dialog closes
    with the grid as it was, and NAME.icn holds the drawing."""
    ed.click(553, 178)
    ed.wait_for("the Save dialog", box_pixels("Save!"))
    ed.type(name)
    ed.key("Return")
    ed.wait_for("the buttons after Enter", text_pixels("[OK]  [CANCEL]", 247, 260, WHITE, BLACK, "buttons"))
    path = os.path.join(ed.dir, name + ".icn")
    hand_click(ed, 255, 262)
    ed.move(*REST)
    ed.wait_for(f"{name}.icn saved and the drawing as it was", drawing_pixels(drawing),
                extra=lambda: None if os.path.exists(path) else f"no {name}.icn in the working directory")
    with open(path, "rb") as f:
        if f.read() != stored_form(drawing):
            raise Failure(f"{name}.icn does not hold the drawing")


def test_a_click_that_closes_a_box_leaves_the_drawing():
    """Clicks of 100 ms, as a hand makes them, on a picker colour, on [N], on Save's OK and
    on Open's OK: each stands over a black cell of the grid when its box closes, and every
    cell stays as it was; the saved files hold the drawing exactly."""
    ed = Editor("hand-clicks")
    failed = True
    try:
        drawing = [[0] * 16 for _ in range(16)]
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        ed.click(230, 140)  # row 2, column 3, white
        drawing[2][3] = 15
        ed.move(*REST)
        ed.wait_for("cell 2,3 painted", cell_pixels(2, 3, WHITE))

        # Light red, row 1 column 3 of the picker, over cell 7,6.
        ed.click(560, 235)
        ed.wait_for("the colour picker", box_pixels("Select Color"))
        hand_click(ed, 297, 247)
        ed.move(*REST)
        ed.wait_for("the picker closed, the swatch light red and the drawing as it was",
                    [(570, 258, COLOURS[12], "colour swatch")] + drawing_pixels(drawing))
        ed.click(350, 200)  # row 5, column 9, light red
        drawing[5][9] = 12
        ed.move(*REST)
        ed.wait_for("cell 5,9 painted light red", cell_pixels(5, 9, COLOURS[12]))

        # The exit confirmation's [N], over cell 8,8.
        ed.click(631, 10)
        ed.wait_for("the exit confirmation", confirmation_pixels())
        hand_click(ed, 320, 262)
        ed.move(*REST)
        ed.wait_for("the confirmation closed and the drawing as it was", drawing_pixels(drawing))

        # Save's OK, over cell 8,4.
        save_with_a_human_click(ed, "Held", drawing)
        saved = [row[:] for row in drawing]

        # A cell more, then Held.icn opened again with Open's OK, over cell 7,10.
        ed.click(170, 100)  # row 0, column 0
        drawing[0][0] = 12
        ed.move(*REST)
        ed.wait_for("cell 0,0 painted", cell_pixels(0, 0, COLOURS[12]))
        ed.click(580, 178)
        # The names of the list stand where box_pixels looks for the black body.
        ed.wait_for("the Open dialog", [p for p in box_pixels("Open!-") if p[1] != 205])
        ed.click(250, 209)
        ed.wait_for("Held.icn chosen", text_pixels("Held.icn", 255, 189, RED, CYAN, "chosen name"))
        hand_click(ed, 365, 241)
        ed.move(*REST)
        ed.wait_for("the Open dialog closed and the grid as in the file", drawing_pixels(saved))

        # And saved again: the same bytes.
        save_with_a_human_click(ed, "Again", saved)
        confirm_exit(ed)
        failed = False
    finally:
        ed.close(failed)


def test_closing_the_window_asks_first():
    """The window manager's close asks as the close box does: the exit confirmation, [N]
    goes on drawing, [Y] or a second close ends with status 0. A request while a menu is
    open waits for it to close; one that comes with the button held where [Y] appears is
    not answered by that button. SIGTERM and SIGINT end the program at once."""
    failed = True
    ed = Editor("close-request")
    try:
        drawing = [[0] * 16 for _ in range(16)]
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        ed.click(230, 140)  # row 2, column 3
        drawing[2][3] = 15
        ed.move(*REST)
        ed.wait_for("cell 2,3 painted", cell_pixels(2, 3, WHITE))
        ask_to_close(ed)
        ed.wait_for("the exit confirmation after the window was asked to close", confirmation_pixels())
        hand_click(ed, 320, 262)  # [N]
        ed.move(*REST)
        ed.wait_for("the confirmation closed and the drawing as it was", drawing_pixels(drawing))
        ed.click(250, 180)  # row 4, column 4: drawing goes on
        drawing[4][4] = 15
        ed.move(*REST)
        ed.wait_for("cell 4,4 painted after [N]", drawing_pixels(drawing))

        # With the File menu open the request waits; closing the menu lets it through.
        ed.click(20, 30)
        menu = [(4, 70, YELLOW, "File menu frame"), (60, 70, YELLOW, "File menu frame"),
                (30, 105, YELLOW, "File menu frame")]
        ed.wait_for("the File menu", menu)
        ask_to_close(ed)
        until = time.monotonic() + 0.5
        while time.monotonic() < until:
            ed.alive("with the File menu open")
            shot = ed.shot()
            problem = mismatch(shot, menu) or ("a box opened" if shot.rgb(350, 194) == CYAN else None)
            if problem:
                raise Failure(f"asked to close with the File menu open: {problem}")
        ed.click(*REST)  # a press outside the menu closes it
        ed.wait_for("the exit confirmation once the menu has closed",
                    confirmation_pixels() + [(4, 70, BLACK, "the closed menu")])
        # Asked again while the confirmation shows: the program ends.
        ask_to_close(ed)
        status = ed.wait_exit()
        if status != 0:
            raise Failure(f"a second close ended pictarn with status {status}, not 0")
        sanitizer_clean(ed)
        ed.close(False)

        # [Y] after the window was asked to close.
        ed = Editor("close-request-yes")
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        ask_to_close(ed)
        ed.wait_for("the exit confirmation", confirmation_pixels())
        ed.click(280, 262)
        status = ed.wait_exit()
        if status != 0:
            raise Failure(f"[Y] ended pictarn with status {status}, not 0")
        sanitizer_clean(ed)
        ed.close(False)

        # The button held down over cell 8,6, where [Y] appears, when the request comes.
        ed = Editor("close-request-held")
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.move(*REST)
        ed.wait_for("the pointer at its resting place", [(REST[0] + 1, REST[1] + 2, WHITE, "arrow")])
        ed.press(285, 262)
        ed.wait_for("cell 8,6 painted under the held button", off_pointer(cell_pixels(8, 6, WHITE, 3), 285, 262))
        ask_to_close(ed)
        ed.wait_for("the exit confirmation with the button held on [Y]", off_pointer(confirmation_pixels(), 285, 262))
        ed.release()
        ed.move(*REST)
        ed.wait_for("the confirmation still up after the button was let go", confirmation_pixels())
        ed.click(320, 262)  # [N]
        ed.move(*REST)
        ed.wait_for("the confirmation closed", cell_pixels(8, 6, WHITE, 3) + cell_pixels(8, 8, BLACK, 3))

        # SIGTERM ends it at once, also with the confirmation up.
        ask_to_close(ed)
        ed.wait_for("the exit confirmation", confirmation_pixels())
        ed.proc.send_signal(signal.SIGTERM)
        expect_signal_end(ed, signal.SIGTERM)
        ed.close(False)

        ed = Editor("sigint")
        ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
        ed.proc.send_signal(signal.SIGINT)
        expect_signal_end(ed, signal.SIGINT)
        failed = False
    finally:
        ed.close(failed)


def run_tests(tests):
    """Runs each test, printing a line for it; the counts of those passed and failed."""
    passed = failed = 0
    for test in tests:
        start = time.monotonic()
        try:
            test()
        except Failure as e:
            failed += 1
            print(f"FAIL {test.__name__} ({time.monotonic() - start:.1f} s): {e}", flush=True)
        except Exception:
            failed += 1
            print(f"FAIL {test.__name__}: {traceback.format_exc()}", flush=True)
        else:
            passed += 1
            print(f"ok   {test.__name__} ({time.monotonic() - start:.1f} s)", flush=True)
    return passed, failed


TESTS = [test_a_session_drawn_saved_applied_and_closed, test_a_continuous_tone_sounds_until_the_next_beep,
         test_each_click_on_apply_applies_once, test_a_click_that_closes_a_box_leaves_the_drawing,
         test_closing_the_window_asks_first]


def main():
    global ARGS, FONT
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--cur-dat", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--artifacts", default="")
    parser.add_argument("tests", nargs="*", help="names of the tests to run (default: all)")
    ARGS = parser.parse_args()
    ARGS.program, ARGS.cur_dat = os.path.abspath(ARGS.program), os.path.abspath(ARGS.cur_dat)
    if not os.environ.get("DISPLAY"):
        print("window tests: DISPLAY is not set", file=sys.stderr)
        return 2
    FONT = load_font(ARGS.font)
    # Ended from outside (a time limit): the running test's editor is ended on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("window tests: ended from outside"))
    chosen = [t for t in TESTS if not ARGS.tests or t.__name__ in ARGS.tests]
    passed, failed = run_tests(chosen)
    print(f"window-tests: {passed} passed, {failed} failed")
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
