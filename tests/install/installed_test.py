#!/usr/bin/env python3
"""The installed editor in a real X window, started as a desktop starts it.

An installed tree (cmake --install into a prefix, or a Debian package unpacked with
dpkg-deb -x) holds bin/pictarn and share/pictarn. Each test starts the installed `pictarn`
away from any "cur.dat", with HOME pointing at a scratch home, and drives it with the
window suites' helpers (tests/window/harness.py): real pointer moves, clicks and keys, the
screen read back from screenshots and the sound from SDL's file-writing audio driver. The
tree's pointer theme, share/icons/Pictarn, is read as the X server's cursor library reads it.

    DISPLAY=:N tests/window/run.py installed_test.py --prefix DIR [--artifacts DIR] [TEST ...]

Prints one line per test and closes with "installed-tests: N passed, N failed". Nothing
under the installed share/pictarn may change while the tests run.
"""

import contextlib
import ctypes
import hashlib
import os
import shutil
import tempfile
import time

import harness
from harness import (BLACK, COLOURS, CYAN, REST, WHITE, YELLOW, Editor, Failure, cell_pixels, check_tone,
                     confirm_exit, grid_pixels, ms, name_in_save_dialog, preview_pixels, records, sounding,
                     stored_form, text_pixels, tool_panel_pixels)

NAME = "installed-tests"
PREFIX = ""
SCRATCH = ""

# Debian's pointer themes (the test packages install them): every name one of them ships is
# one that programs ask for, so Pictarn's own theme must have it too.
DEBIAN_THEMES = ["/usr/share/icons/Adwaita", "/usr/share/icons/DMZ-White", "/usr/share/icons/breeze_cursors"]

def tree(path):
    """Every file and folder under path: its kind, size, mode, modification time and the
    digest of its bytes."""
    found = {}
    for top, dirs, files in os.walk(path):
        for name in sorted(dirs + files):
            p = os.path.join(top, name)
            st = os.lstat(p)
            digest = ""
            if os.path.isfile(p):
                with open(p, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
            found[os.path.relpath(p, path)] = (st.st_mode, st.st_size, st.st_mtime_ns, digest)
    return found


def scratch(name):
    path = os.path.join(SCRATCH, name)
    os.makedirs(path)
    return path


def environment(home, **more):
    """The environment of a desktop session of a user whose home is `home`: none of the
    XDG folders of this machine's user, and the installed programs on the PATH."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") or k == "XDG_RUNTIME_DIR"}
    env.update(HOME=home, PATH=os.path.join(PREFIX, "bin") + os.pathsep + os.environ.get("PATH", ""))
    env.update(more)
    return env


def installed(name, args=(), cwd=None, env=None):
    # The pointer waits in the screen's corner, outside the window that is about to open,
    # so that no tool under it shows its tooltip at the start.
    harness.run(["xdotool", "mousemove", "0", "0"])
    return Editor(name, program=os.path.join(PREFIX, "bin/pictarn"), args=args, cwd=cwd, env=env)


def started(ed):
    """The start-up screen with the installed tool icons, the pointer resting aside."""
    ed.wait_for("the title bar", [(300, 3, CYAN, "title bar")])
    ed.move(*REST)
    ed.wait_for("the full tool panel", tool_panel_pixels(os.path.join(PREFIX, "share/pictarn/cur.dat")) + [(REST[0] + 1, REST[1] + 2, WHITE, "arrow")])


def samples():
    folder = os.path.join(PREFIX, "share/pictarn/samples")
    return sorted(n for n in os.listdir(folder) if n.endswith(".icn"))


def same_bytes(a, b):
    with open(a, "rb") as f, open(b, "rb") as g:
        return f.read() == g.read()


def save_as(ed, name):
    """Save with a typed name: the tool, the name, Enter, [OK]."""
    name_in_save_dialog(ed, name)
    ed.click(255, 262)


def wait_file(ed, path, what):
    ed.wait_for(what, [(300, 3, CYAN, "title bar")],
                extra=lambda: None if os.path.exists(path) else f"no {path}")


def silent(ed):
    s = ed.samples()
    if any(s):
        begin, end = sounding(s)
        raise Failure(f"a tone sounded from {ms(begin):.0f} to {ms(end):.0f} ms")


# ---- the tests --------------------------------------------------------------------------

def test_started_elsewhere_it_works_in_the_users_folder():
    """From an empty directory, with no XDG user directories: the full tool panel from the
    installed cur.dat and no tone; ~/Pictarn made and given every sample. A picture saved
    over the sample hand.icn is the user's: after a restart, from another empty directory,
    Open finds it there, and the seeding has not put the sample back."""
    home, first, second = scratch("home-plain"), scratch("empty-1"), scratch("empty-2")
    folder = os.path.join(home, "Pictarn")
    ed = installed("users-folder", cwd=first, env=environment(home))
    failed = True
    try:
        started(ed)
        names = sorted(os.listdir(folder)) if os.path.isdir(folder) else None
        if names != samples():
            raise Failure(f"{folder} holds {names}, not the samples {samples()}")
        for n in names:
            if not same_bytes(os.path.join(folder, n), os.path.join(PREFIX, "share/pictarn/samples", n)):
                raise Failure(f"{folder}/{n} is not the installed sample")
        drawing = [[0] * 16 for _ in range(16)]
        # The cells under the Save dialog's [OK] and the Open dialog's [OK] are among them,
        # so that a press still held there when the dialog closes paints nothing new.
        for r, c in ((2, 3), (8, 4), (7, 10), (12, 12)):
            ed.click(*harness.layout.cell_middle(r, c))
            drawing[r][c] = 15
        ed.move(*REST)
        ed.wait_for("the drawing", grid_pixels(drawing, 3))
        save_as(ed, "hand")
        path = os.path.join(folder, "hand.icn")
        ed.wait_for("hand.icn written", [(300, 3, CYAN, "title bar")],
                    extra=lambda: None if open(path, "rb").read() == stored_form(drawing) else "hand.icn unchanged")
        ed.move(*REST)
        confirm_exit(ed)
        silent(ed)
        ed.close(False)

        ed = installed("users-folder-again", cwd=second, env=environment(home))
        started(ed)
        ed.click(580, 178)  # Open
        ed.wait_for("the Open dialog", text_pixels("Open!-", 205, 189, YELLOW, CYAN, "the Open dialog's title"))
        row = samples().index("hand.icn")
        ed.click(250, 204 + 10 * row + 5)
        ed.wait_for("the user's hand.icn previewed in the dialog",
                    [(357 + c, 215 + r, COLOURS[drawing[r][c]], f"dialog preview of cell {r},{c}")
                     for r in range(16) for c in range(16)])
        ed.click(360, 241)  # [OK]
        ed.move(*REST)
        ed.wait_for("the user's hand.icn on the grid", grid_pixels(drawing, 3))
        ed.move(330, 250)  # over the grid: the preview
        ed.wait_for("the user's hand.icn in the preview", preview_pixels(drawing))
        ed.move(*REST)
        confirm_exit(ed)
        if sorted(os.listdir(folder)) != samples():
            raise Failure(f"{folder} holds {sorted(os.listdir(folder))} after the restart")
        if open(path, "rb").read() != stored_form(drawing):
            raise Failure("hand.icn is no longer the user's picture after the restart")
        for d in (first, second):
            if os.listdir(d):
                raise Failure(f"the editor wrote into the directory it was started from: {os.listdir(d)}")
        failed = False
    finally:
        ed.close(failed)


def test_the_users_folder_is_in_the_xdg_pictures_folder():
    """The pictures folder as the XDG user directories name it, in the file (the last line
    for the name counts, "$HOME/..." or an absolute path) or else in the environment; the
    home folder where the name is "$HOME" alone."""
    cases = [  # user-dirs.dirs, XDG_PICTURES_DIR of the environment, the folder under home
        ('XDG_PICTURES_DIR="$HOME/Pictures"\nXDG_PICTURES_DIR="$HOME/Bilder"\n', None, "Bilder/Pictarn"),
        ('XDG_PICTURES_DIR="{home}/Meine Bilder/"\n', None, "Meine Bilder/Pictarn"),
        ('XDG_PICTURES_DIR="$HOME/"\n', "{home}/Elsewhere", "Pictarn"),
        ('# no pictures folder named\nXDG_MUSIC_DIR="$HOME/Music"\n', "{home}/Fotos", "Fotos/Pictarn"),
    ]
    for k, (dirs, variable, expected) in enumerate(cases):
        home = scratch(f"home-xdg-{k}")
        os.makedirs(os.path.join(home, "config"))
        with open(os.path.join(home, "config/user-dirs.dirs"), "w") as f:
            f.write('# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR="$HOME/Desktop"\n' + dirs.format(home=home))
        more = {"XDG_CONFIG_HOME": os.path.join(home, "config")}
        if variable:
            more["XDG_PICTURES_DIR"] = variable.format(home=home)
        with installed(f"xdg-pictures-{k}", cwd=scratch(f"empty-xdg-{k}"), env=environment(home, **more)) as ed:
            started(ed)
            confirm_exit(ed)
            folder = os.path.join(home, expected)
            made = sorted(os.path.relpath(top, home) for top, _, files in os.walk(home) if "hand.icn" in files)
            if made != [os.path.relpath(folder, home)]:
                raise Failure(f"case {k + 1}: the samples went into {made}, not {expected}")


def test_an_installed_sample_opens_but_the_work_goes_to_the_users_folder():
    """pictarn share/pictarn/samples/hand.icn: the sample opened where it lies, but the
    working directory is the user's folder, so that Save writes nothing into the
    installed data."""
    home = scratch("home-sample")
    sample = os.path.join(PREFIX, "share/pictarn/samples/hand.icn")
    with open(sample, "rb") as f:
        drawing = records(f.read(), 1)[0]
    with installed("installed-sample", args=[sample], cwd=scratch("empty-sample"), env=environment(home)) as ed:
        started(ed)
        ed.wait_for("the sample on the grid", grid_pixels(drawing, 3))
        save_as(ed, "copy")
        wait_file(ed, os.path.join(home, "Pictarn/copy.icn"), "copy.icn in the user's folder")
        ed.move(*REST)
        confirm_exit(ed)


def test_a_file_named_on_the_command_line_opens_as_open_does():
    """pictarn DIR/FILE.icn in a folder without cur.dat: the tool panel from the installed
    one, the picture on the grid at once and in the preview over the grid, Undo then
    giving cell 0,0 back the 0 of a freshly started editor's undo record, and the file's
    folder as the working directory, where Save writes."""
    folder = scratch("pictures")
    drawing = [[(3 * r + c) % 16 if (r + c) % 3 == 0 else 0 for c in range(16)] for r in range(16)]
    drawing[0][0] = 12
    with open(os.path.join(folder, "mine.icn"), "wb") as f:
        f.write(stored_form(drawing))
    ed = installed("open-file", args=[os.path.join(folder, "mine.icn")], cwd=scratch("empty-open"),
                   env=environment(scratch("home-open")))
    with ed:
        started(ed)
        ed.wait_for("the picture on the grid", grid_pixels(drawing, 3))
        ed.move(330, 250)
        ed.wait_for("the picture in the preview", preview_pixels(drawing))
        ed.click(580, 206)  # Undo
        drawing[0][0] = 0
        ed.wait_for("cell 0,0 given back its 0", cell_pixels(0, 0, BLACK))
        ed.move(*REST)
        save_as(ed, "saved")
        saved = os.path.join(folder, "saved.icn")
        wait_file(ed, saved, "saved.icn in the file's folder")
        ed.move(*REST)
        confirm_exit(ed)
        if open(saved, "rb").read() != stored_form(drawing):
            raise Failure("saved.icn is not the opened picture after Undo")
        silent(ed)


def test_a_missing_or_short_file_sounds_as_open_does():
    """A missing file: Open's 400 Hz tone from the start, the grid empty. A short one
    (100 bytes: the first 50 cells in yellow): the 900 Hz tone, those cells on the grid."""
    folder = scratch("broken")
    with open(os.path.join(folder, "short.icn"), "wb") as f:
        f.write(bytes([14, 0]) * 50)
    short = [[14 if 16 * r + c < 50 else 0 for c in range(16)] for r in range(16)]
    for name, hz, drawing in (("absent.icn", 400, [[0] * 16 for _ in range(16)]), ("short.icn", 900, short)):
        ed = installed(f"file-{name}", args=[os.path.join(folder, name)], cwd=scratch(f"empty-{name}"),
                       env=environment(scratch(f"home-{name}")))
        with ed:
            started(ed)
            ed.wait_for(f"the grid after {name}", grid_pixels(drawing, 3))
            time.sleep(1.0)
            confirm_exit(ed)
            s = ed.samples()
            begin, end = sounding(s)
            check_tone(s, begin, end, hz, f"the tone of {name}")
            if ms(len(s) - end) > 100 or ms(end - begin) < 800:
                raise Failure(f"the tone of {name} sounded from {ms(begin):.0f} to {ms(end):.0f} ms of "
                              f"{ms(len(s)):.0f} ms: not continuous to the end")
    if sorted(os.listdir(folder)) != ["short.icn"]:
        raise Failure(f"the folder holds {os.listdir(folder)}")


class XcursorImage(ctypes.Structure):
    _fields_ = [("version", ctypes.c_uint), ("size", ctypes.c_uint), ("width", ctypes.c_uint),
                ("height", ctypes.c_uint), ("xhot", ctypes.c_uint), ("yhot", ctypes.c_uint),
                ("delay", ctypes.c_uint), ("pixels", ctypes.POINTER(ctypes.c_uint))]


class XcursorImages(ctypes.Structure):
    _fields_ = [("nimage", ctypes.c_int), ("images", ctypes.POINTER(ctypes.POINTER(XcursorImage))),
                ("name", ctypes.c_char_p)]


def theme_file(path):
    """The settings and the role sections of a theme file: ({key: value}, {role: {key: value}})."""
    top, roles, section = {}, {}, None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                section = roles.setdefault(line.strip("[]"), {})
            else:
                key, _, value = line.partition("=")
                (top if section is None else section)[key.strip()] = value.strip()
    return top, roles


def test_the_pointer_theme_is_installed():
    """share/icons/Pictarn, as libXcursor reads it with only the installed share/icons on its
    path: index.theme names the theme and inherits nothing; every name that Adwaita,
    DMZ-White or Breeze ships loads from it at each size of the installed theme file; each
    role there has its hot spot (cells scaled as the cursor writer scales them) and its
    frames with their time; every entry of cursors/ is an Xcursor file or a link to one
    beside it."""
    icons = os.path.join(PREFIX, "share/icons")
    folder = os.path.join(icons, "Pictarn")
    with open(os.path.join(folder, "index.theme")) as f:
        index = f.read().splitlines()
    if index[0] != "[Icon Theme]" or "Name=Pictarn" not in index or any(l.startswith("Inherits=") for l in index):
        raise Failure(f"index.theme: {index}")
    cursors = os.path.join(folder, "cursors")
    for name in os.listdir(cursors):
        path = os.path.join(cursors, name)
        if os.path.islink(path) and os.path.dirname(os.path.realpath(path)) != os.path.realpath(cursors):
            raise Failure(f"cursors/{name} links outside the folder: {os.readlink(path)}")
        with open(path, "rb") as f:
            if f.read(4) != b"Xcur":
                raise Failure(f"cursors/{name} is not an Xcursor file")
    wanted = set()
    for theme in DEBIAN_THEMES:
        if not os.path.isdir(os.path.join(theme, "cursors")):
            raise Failure(f"no {theme}/cursors: the test packages are not installed")
        wanted |= set(os.listdir(os.path.join(theme, "cursors")))
    missing = sorted(wanted - set(os.listdir(cursors)))
    if missing:
        raise Failure(f"{len(missing)} of the {len(wanted)} names of Debian's themes are missing: {missing}")
    top, roles = theme_file(os.path.join(PREFIX, "share/pictarn/samples/theme/Pictarn.theme"))
    sizes = [int(n) for n in top["sizes"].split()]
    os.environ["XCURSOR_PATH"] = icons
    xcursor = ctypes.CDLL("libXcursor.so.1")
    xcursor.XcursorLibraryLoadImages.restype = ctypes.POINTER(XcursorImages)
    xcursor.XcursorLibraryLoadImages.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
    xcursor.XcursorImagesDestroy.argtypes = [ctypes.POINTER(XcursorImages)]

    def load(name, size):
        """Each image libXcursor gives for the name: (size, xhot, yhot, delay)."""
        found = xcursor.XcursorLibraryLoadImages(name.encode(), b"Pictarn", size)
        if not found:
            raise Failure(f"libXcursor finds no {name} in Pictarn at {size}")
        out = [(im.size, im.xhot, im.yhot, im.delay) for im in
               (found.contents.images[i].contents for i in range(found.contents.nimage))]
        xcursor.XcursorImagesDestroy(found)
        return out

    for size in sizes:
        for name in sorted(wanted):
            if any(s != size for s, *_ in load(name, size)):
                raise Failure(f"{name} at {size}: {load(name, size)}")
        for role, keys in roles.items():
            x, y = (int(v) for v in keys["hotspot"].split(","))
            frames = len(keys["files"].split())
            delay = int(keys.get("ms", "100")) if frames > 1 else 0
            expected = [(size, x * size // 16, y * size // 16, delay)] * frames
            if load(role, size) != expected:
                raise Failure(f"{role} at {size}: {load(role, size)}, not {expected}")


TESTS = [test_started_elsewhere_it_works_in_the_users_folder, test_the_users_folder_is_in_the_xdg_pictures_folder,
         test_an_installed_sample_opens_but_the_work_goes_to_the_users_folder,
         test_a_file_named_on_the_command_line_opens_as_open_does, test_a_missing_or_short_file_sounds_as_open_does,
         test_the_pointer_theme_is_installed]


def options(parser):
    parser.add_argument("--prefix", required=True, type=os.path.abspath)


@contextlib.contextmanager
def session(args, tally):
    """A scratch folder for the run, and the installed share/pictarn the same at its end."""
    global PREFIX, SCRATCH
    PREFIX = args.prefix
    args.program, args.cur_dat = os.path.join(PREFIX, "bin/pictarn"), ""
    share = os.path.join(PREFIX, "share/pictarn")
    before = tree(share)
    SCRATCH = tempfile.mkdtemp(prefix="pictarn-installed-")
    try:
        yield
    finally:
        shutil.rmtree(SCRATCH, ignore_errors=True)
    after = tree(share)
    if after != before:
        changed = sorted(set(before) ^ set(after) | {k for k in before if k in after and before[k] != after[k]})
        raise Failure(f"the installed share/pictarn changed: {changed}")
