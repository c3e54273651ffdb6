"""What the window suites share: the editor in a real window, read back and driven as a
person would.

A suite starts `pictarn` (an `Editor`) in a fresh working directory on the X server named
by DISPLAY, finds its window, and drives it with real pointer moves, clicks and key
presses (xdotool, whose XTEST events are real input to the server). What the editor shows
is read back from screenshots of the window (ImageMagick's `import`), mapped to the
editor's 640 x 480 pixels at the window's scale; what it sounds is read back from the file
that SDL's file-writing audio driver writes.

Nothing here sleeps for a fixed time to let the editor catch up: every step waits for the
screen state it needs by taking screenshots until that state shows, within a time limit,
and every external command has a time limit of its own. A failure names the step, the
place and the colour expected and found, and leaves the last screenshot, the audio and
the program's standard error in the artifacts directory.

The suites are run by run.py beside this file, which sets ARGS and FONT.
"""


import array
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import screen_layout as layout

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

ARGS = None   # the suite's options: program, cur_dat and artifacts among them
FONT = {}     # the 8 x 8 font, code -> 8 rows of 8 booleans


class Failure(Exception):
    pass


def name_of(rgb):
    return NAMES.get(rgb, "unnamed")


def run(cmd, timeout=10.0, check=True, cwd=None, env=None):
    """Runs an external command with a time limit; its standard output as bytes."""
    try:
        done = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(cmd)}: no answer within {timeout:g} s")
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(cmd)}: status {done.returncode}: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def path_options(parser, *names):
    """Required options of a suite that name files or folders, each made absolute."""
    for name in names:
        parser.add_argument(name, required=True, type=os.path.abspath)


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
    x0, y0, pitch = layout.grid_line_x(col), layout.grid_line_y(row), layout.grid_cell
    out = [(x, y, colour, f"cell {row},{col}")
           for y in range(y0 + 1, y0 + pitch, every) for x in range(x0 + 1, x0 + pitch, every)]
    for k in range(1, pitch, 3):
        out += [(x0 + k, y0, RED, f"top line of cell {row},{col}"),
                (x0 + k, y0 + pitch, RED, f"bottom line of cell {row},{col}"),
                (x0, y0 + k, RED, f"left line of cell {row},{col}"),
                (x0 + pitch, y0 + k, RED, f"right line of cell {row},{col}")]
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


def records(data, count):
    """The icon records of a file in stored form (0x0D 0x0A stands for 0x0A, 0x1A ends the
    data): `count` pictures of 16 x 16 values."""
    raw = bytearray()
    i = 0
    while i < len(data) and data[i] != 0x1A:
        if data[i] == 0x0D and i + 1 < len(data) and data[i + 1] == 0x0A:
            i += 1
        raw.append(data[i])
        i += 1
    if len(raw) < 512 * count:
        raise Failure(f"{len(raw)} bytes of records, not {512 * count}")
    return [[[int.from_bytes(raw[512 * k + 32 * r + 2 * c:512 * k + 32 * r + 2 * c + 2], "little", signed=True)
              for c in range(16)] for r in range(16)] for k in range(count)]


# Where the tool panel draws the six records of "cur.dat", in record order.
TOOL_ORIGINS = [tuple(p) for p in layout.tool_icons]


def tool_panel_pixels(cur_dat):
    """Every pixel of the six tool icons as the records of the file `cur_dat` give them."""
    with open(cur_dat, "rb") as f:
        icons = records(f.read(), 6)
    out = []
    for k, (x0, y0) in enumerate(TOOL_ORIGINS):
        for r in range(16):
            for c in range(16):
                out.append((x0 + c, y0 + r, COLOURS[icons[k][r][c] & 15], f"tool icon {k + 1} row {r} column {c}"))
    return out


# ---- the program in its window ----------------------------------------------------------

class Editor:
    """One run of `pictarn` in its own working directory, with the audio written to a file.
    Used in a `with` statement, it is ended (and its artifacts kept on a failure) at the end."""

    def __init__(self, name, with_cur_dat=True, program=None, args=(), cwd=None, env=None):
        """By default the program of --program in a working directory of its own, with or
        without "cur.dat"; otherwise `program` with `args` in `cwd`, with `env` in place of
        this process's environment. The audio and standard error are kept in a directory
        of the test's own either way."""
        self.prepare(name, "window")
        if with_cur_dat and cwd is None:
            shutil.copy(ARGS.cur_dat, os.path.join(self.dir, "cur.dat"))
        env = dict(os.environ if env is None else env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.audio)
        self.launch([program or ARGS.program, *args], cwd or self.dir, env)
        self.take_window()

    def __enter__(self):
        return self

    def __exit__(self, error, *_):
        """Ends the program; keeps what it left in the artifacts when the test failed."""
        self.close(error is not None)

    def prepare(self, name, kind):
        """The test's own directory, where the audio and standard error go."""
        self.name = name
        self.dir = tempfile.mkdtemp(prefix=f"pictarn-{kind}-{name}-")
        self.audio = os.path.join(self.dir, "audio.raw")
        self.err_path = os.path.join(self.dir, "stderr.txt")
        self.last = None

    def launch(self, cmd, cwd, env):
        self.err = open(self.err_path, "wb")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self.err)

    def take_window(self):
        """The program's window once it shows, and its size and layout."""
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
    ed.wait_for("the exit confirmation", confirmation_pixels())
    ed.click(280, 262)
    ended_well(ed, "[Y]")


def ended_well(ed, what):
    """The process ended by `what` with status 0, and no report of the sanitizers."""
    status = ed.wait_exit()
    if status != 0:
        raise Failure(f"{what} ended pictarn with status {status}, not 0: {ed.stderr()[-2000:]}")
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


def grid_pixels(drawing, every=4):
    """Every cell of the grid in its colour (of the value's low four bits)."""
    out = []
    for r in range(16):
        for c in range(16):
            out += cell_pixels(r, c, COLOURS[drawing[r][c] & 15], every)
    return out


def drawing_pixels(drawing):
    """Every cell of the grid in its colour, and the preview."""
    return grid_pixels(drawing) + preview_pixels(drawing)


def name_in_save_dialog(ed, name):
    """The Save tool, `name` typed into its dialog and Enter: the buttons wait for a click."""
    ed.click(553, 178)
    ed.wait_for("the Save dialog", box_pixels("Save!"))
    ed.type(name)
    ed.key("Return")
    ed.wait_for("the buttons after Enter", text_pixels("[OK]  [CANCEL]", 247, 260, WHITE, BLACK, "buttons"))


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

