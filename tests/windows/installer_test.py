#!/usr/bin/env python3
"""The installer under wine, in the prefix named by PICTARN_WINEPREFIX (HOME in
PICTARN_WINEHOME; scripts/windows-test.sh names the one its parts share), on the X server
named by DISPLAY:

- a silent install (/S /DESKTOP) puts exactly the programs, SDL2.dll, README.txt, the
  licences (Pictarn's LICENSE.txt and those of SDL2, libpng and zlib), the uninstaller,
  the data (cur.dat, the samples) and Pictarn's pointer scheme (Pictarn-windows, with its
  install.inf) into Program Files\\Pictarn, the Start-menu entry and the desktop shortcut,
  the .icn file type and the Apps & features entry;
- the installed editor, started from its Start-menu entry, works in the user's own folder
  (Pictures\\Pictarn, made and given the samples on first use) with the tool icons of the
  installed data, saves a picture there, never writes into the install folder, and ends
  with status 0 through its close box and [Y]; a double-clicked .icn file opens in it with
  the picture on the grid;
- the silent uninstall (the entry's QuietUninstallString) takes away all of it and leaves
  the prefix's files and registry as they were before the install, apart from what is the
  user's: their folder of pictures and the file they double-clicked;
- a silent install over an earlier one replaces it, in its folder, and one into another
  folder (/D=) takes the earlier one away from where it was: one copy is left, under one
  entry, and the user's pictures stay.

The user's files are taken away at the end, and what a run cut short left at the start,
so that the shared prefix is left as it was found.

    DISPLAY=:N PICTARN_WINEPREFIX=build-windows/wine/prefix tests/window/run.py installer_test.py \\
        --setup build-windows/pictarn-V-setup.exe --wine-run scripts/wine-run.sh \\
        --work build-windows/wine-test/installer --cur-dat cur.dat

Prints a line per test and closes with "installer-tests: N passed, N failed".
"""

import contextlib
import os
import shutil
import subprocess
import time

import harness as wt

NAME = "installer-tests"
INSTDIR = r"C:\Program Files\Pictarn"
ELSEWHERE_PARENT = r"C:\Tools"  # where the second test installs again, into Pictarn
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pictarn"
START_MENU_LINK = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Pictarn.lnk"
SAMPLES = ["arrow.icn", "bullseye.icn", "cross.icn", "hand.icn", "heart.icn", "hourglas.icn", "pen.icn", "sword.icn"]
SCHEME = ["crosshair.cur", "default.cur", "ew-resize.cur", "help.cur", "install.inf", "move.cur", "nesw-resize.cur",
          "not-allowed.cur", "ns-resize.cur", "nwse-resize.cur", "pencil.cur", "pointer.cur", "progress.ani", "text.cur",
          "up-arrow.cur", "wait.ani"]
INSTALLED = (["LICENSE.txt", "README.txt", "SDL2.dll", "data", "data/cur.dat", "data/samples", "licences",
              "licences/SDL2-LICENSE.txt", "licences/libpng-LICENSE.txt", "licences/zlib-LICENSE.txt",
              "pictarn-icon.exe", "pictarn-replay.exe", "pictarn.exe", "uninstall.exe", "Pictarn-windows"] +
             [f"data/samples/{n}" for n in SAMPLES] + [f"Pictarn-windows/{n}" for n in SCHEME])


def wine(*args, timeout=120, check=True):
    done = subprocess.run([wt.ARGS.wine_run, *args], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=timeout)
    if check and done.returncode != 0:
        raise wt.Failure(f"wine {' '.join(args)}: status {done.returncode}: {done.stderr.decode(errors='replace')[-500:]}")
    return done


def drive_c():
    return os.path.join(os.environ["PICTARN_WINEPREFIX"], "drive_c")


def unix(windows_path):
    return os.path.join(drive_c(), *windows_path[3:].split("\\"))


def files():
    """Every file and folder of drive C:, relative to it."""
    root = drive_c()
    out = set()
    for d, dirs, names in os.walk(root):
        for n in dirs + names:
            out.add(os.path.relpath(os.path.join(d, n), root))
    return out


def registry():
    """HKEY_LOCAL_MACHINE\\Software and HKEY_CURRENT_USER\\Software as regedit exports them:
    (key, line) for every key and every value line under it, apart from wine's own state
    under Software\\Wine (which its drivers keep, whatever program runs)."""
    entries = set()
    for hive in (r"HKEY_LOCAL_MACHINE\Software", r"HKEY_CURRENT_USER\Software"):
        path = os.path.join(wt.ARGS.work, "export.reg")
        wine("regedit", "/E", path, hive)
        with open(path, "rb") as f:
            text = f.read().decode("utf-16")
        key = ""
        for line in text.splitlines():
            if line.startswith("[") and line.rstrip().endswith("]"):
                key = line.strip()
                line = ""
            elif not line.strip():
                continue
            if not key.lower().startswith(tuple(f"[{h}\\software\\wine" for h in ("hkey_local_machine", "hkey_current_user"))):
                entries.add((key, line))
    return entries


def reg_value(key, value=None):
    args = ["reg", "query", key] + (["/v", value] if value else ["/ve"])
    done = wine(*args, check=False)
    if done.returncode != 0:
        return None
    for line in done.stdout.decode(errors="replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_") and parts[0] == (value or "(Default)"):
            return parts[2] if len(parts) > 2 else ""
    return None


class StartedEditor(wt.Editor):
    """The editor started the way a user starts it, through the shell: `start /wait` on a
    shortcut or a document. Where start waits for the editor, its status is the editor's;
    where it hands the shortcut on and ends at once (wine's start does so for shortcuts),
    the editor is followed by the process of its window, whose status nobody can read."""

    def __init__(self, name, target):
        self.prepare(name, "installed")
        self.pid = None
        self.launch([wt.ARGS.wine_run, "start", "/wait", target], self.dir, dict(os.environ, SDL_AUDIODRIVER="dummy"))
        self.take_window()

    def running(self):
        """The window's process exists and has not ended (a zombie has ended)."""
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def alive(self, when):
        if self.pid is None:
            if self.proc.poll() not in (None, 0):
                raise wt.Failure(f"start ended with status {self.proc.returncode} {when}: {self.stderr()[-2000:]}")
        elif not self.running():
            raise wt.Failure(f"pictarn ended {when}")

    def find_window(self):
        """The window of the editor, and its process, followed from then on."""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            self.alive("while its window was awaited")
            found = wt.run(["xdotool", "search", "--all", "--onlyvisible", "--name", "^Pictarn$"],
                           check=False).decode().split()
            if found:
                self.pid = int(wt.run(["xdotool", "getwindowpid", found[0]]).decode())
                self.waited = self.proc.poll() is None
                return found[0]
            time.sleep(0.1)
        raise wt.Failure("no visible window named Pictarn within 30 s")

    def wait_exit(self):
        deadline = time.monotonic() + wt.EXIT_TIMEOUT
        while self.running():
            if time.monotonic() > deadline:
                raise wt.Failure(f"pictarn did not end within {wt.EXIT_TIMEOUT:g} s")
            time.sleep(0.05)
        return self.proc.wait(timeout=wt.EXIT_TIMEOUT) if self.waited else 0

    def close(self, failed):
        if self.pid is not None and self.running():
            os.kill(self.pid, 9)
        super().close(failed)


def installed_files():
    return sorted(os.path.relpath(os.path.join(d, n), unix(INSTDIR)).replace(os.sep, "/")
                  for d, dirs, names in os.walk(unix(INSTDIR)) for n in dirs + names)


def test_install_start_and_uninstall():
    # What a restart of the prefix makes, made before the first look: the test restarts it
    # after the uninstall.
    wine("wineboot", "-r")
    before_files, before_registry = files(), registry()

    # The silent install, for all users (wine's user has administrator rights).
    wine(wt.ARGS.setup, "/S", "/DESKTOP")
    installed = installed_files()
    if installed != sorted(INSTALLED):
        raise wt.Failure(f"installed {installed}, expected {sorted(INSTALLED)}")
    for link in (START_MENU_LINK, r"C:\users\Public\Desktop\Pictarn.lnk"):
        if not os.path.exists(unix(link)):
            raise wt.Failure(f"no shortcut {link}")
    expected = {
        (r"HKLM\Software\Classes\.icn", None): "Pictarn.IconFile",
        (r"HKLM\Software\Classes\Pictarn.IconFile\DefaultIcon", None): f'"{INSTDIR}\\pictarn.exe",1',
        (r"HKLM\Software\Classes\Pictarn.IconFile\shell\open\command", None): f'"{INSTDIR}\\pictarn.exe" "%1"',
        (UNINSTALL_KEY, "DisplayName"): "Pictarn",
        (UNINSTALL_KEY, "DisplayIcon"): f'"{INSTDIR}\\pictarn.exe",0',
        (UNINSTALL_KEY, "QuietUninstallString"):
            f'"{INSTDIR}\\uninstall.exe" /AllUsers /S',
    }
    for (key, value), want in expected.items():
        got = reg_value(key, value)
        if got != want:
            raise wt.Failure(f"{key} {value or '(Default)'}: {got!r}, expected {want!r}")

    # The installed editor from its Start-menu entry works in the user's own folder, made
    # now with the samples in it: its tool icons show, read from the install folder's data,
    # and a picture saved lands in the user's folder, never in the install folder.
    user = os.environ.get("USER", "root")
    own, document = users_files()
    with StartedEditor("start-menu", START_MENU_LINK) as ed:
        ed.wait_for("the title bar", [(300, 3, wt.CYAN, "title bar")])
        ed.move(*wt.REST)
        shot = ed.wait_for("the pointer at its resting place", [(wt.REST[0] + 1, wt.REST[1] + 2, wt.WHITE, "arrow")])
        problem = wt.mismatch(shot, wt.tool_panel_pixels(wt.ARGS.cur_dat))
        if problem:
            raise wt.Failure(f"the tool icons of the installed cur.dat do not show: {problem}")
        if not os.path.isdir(own) or sorted(os.listdir(own)) != SAMPLES:
            raise wt.Failure(f"the user's folder {own}: {sorted(os.listdir(own)) if os.path.isdir(own) else 'missing'}, "
                             f"not the samples {SAMPLES}")
        ed.click(170, 100)
        wt.name_in_save_dialog(ed, "MINE")
        ed.press(255, 262)
        ed.release()
        mine = os.path.join(own, "MINE.icn")
        ed.wait_for("the picture saved", [(385, 195, wt.BLACK, "grid under the closed dialog")],
                    extra=lambda: None if os.path.exists(mine) else f"no {mine}")
        ed.move(*wt.REST)
        wt.confirm_exit(ed)
    if installed_files() != sorted(INSTALLED):
        raise wt.Failure(f"the install folder changed: {installed_files()}")

    # A double-clicked .icn file opens in Pictarn, in the file's folder, with the tool
    # icons of the installed data and the picture on the grid.
    os.makedirs(os.path.dirname(document), exist_ok=True)
    shutil.copy(os.path.join(unix(INSTDIR), "data", "samples", "hand.icn"), document)
    with open(document, "rb") as f:
        picture = f.read().replace(b"\r\n", b"\n")[:512]
    cells = []
    for r in range(16):
        for c in range(16):
            value = int.from_bytes(picture[2 * (16 * r + c):2 * (16 * r + c) + 2], "little") & 15
            cells.append((*wt.layout.cell_middle(r, c), wt.COLOURS[value], f"grid cell {r},{c}"))
    with StartedEditor("document", "C:\\users\\" + user + "\\Documents\\mine.icn") as ed:
        ed.wait_for("the title bar", [(300, 3, wt.CYAN, "title bar")])
        ed.move(*wt.REST)
        ed.wait_for("the tool icons and the opened picture", wt.tool_panel_pixels(wt.ARGS.cur_dat) + cells)
        wt.confirm_exit(ed)

    quiet_uninstall()
    # The uninstaller's copy in the temporary folder is deleted at the next restart.
    wine("wineboot", "-r")

    after_files = files()
    user_files = {os.path.relpath(p, drive_c()) for p in
                  [own, os.path.join(own, "MINE.icn"), document] +
                  [os.path.join(own, n) for n in SAMPLES]}
    # Folders that the first run of a program of wine's own makes (the restart's), and
    # the uninstaller's empty scratch folder that Windows also leaves in %TEMP%.
    def ours(path):
        return not (os.path.basename(path).startswith("~nsu") and os.sep + "Temp" in path)
    added = {p for p in after_files - before_files - user_files if ours(p)}
    missing = before_files - after_files
    if not os.path.exists(os.path.join(own, "MINE.icn")):
        raise wt.Failure("the uninstaller removed the picture the user saved")
    if os.path.exists(unix(INSTDIR)):
        raise wt.Failure(f"the install folder is still there: {installed_files()}")
    if added or missing:
        raise wt.Failure(f"files left behind: {sorted(added)[:20]}; files gone: {sorted(missing)[:20]}")
    after_registry = registry()
    if after_registry != before_registry:
        raise wt.Failure(f"registry lines left behind: {sorted(after_registry - before_registry)[:20]}; "
                         f"gone: {sorted(before_registry - after_registry)[:20]}")


def quiet_uninstall():
    """The uninstall as Apps & features runs it, silently; its copy in the temporary folder
    goes on alone, so this waits for the last thing it removes."""
    quiet = reg_value(UNINSTALL_KEY, "QuietUninstallString")
    exe = quiet.split('"')[1]
    wine(exe, *quiet.split('"')[2].split())
    deadline = time.monotonic() + 60
    while reg_value(r"HKLM\Software\Pictarn", "InstallMode") is not None:
        if time.monotonic() > deadline:
            raise wt.Failure("the uninstaller did not finish within 60 s")
        time.sleep(0.2)


def users_files():
    """The user's folder of pictures and the document the first test double-clicks."""
    user = os.path.join(drive_c(), "users", os.environ.get("USER", "root"))
    return os.path.join(user, "Pictures", "Pictarn"), os.path.join(user, "Documents", "mine.icn")


def remove_users_files():
    own, document = users_files()
    shutil.rmtree(own, ignore_errors=True)
    if os.path.exists(document):
        os.remove(document)


def remove_earlier_run():
    """What a run that was cut short left in the shared prefix: its installation, taken
    away by its own uninstaller, the folders the tests install into, and the user's files."""
    if reg_value(UNINSTALL_KEY, "QuietUninstallString"):
        quiet_uninstall()
        wine("wineboot", "-r")
    for folder in (INSTDIR, ELSEWHERE_PARENT):
        shutil.rmtree(unix(folder), ignore_errors=True)
    remove_users_files()


def test_installing_again_replaces_the_earlier_installation():
    """Silently over the first installation, then into another folder: one copy is left,
    where the last install put it, with the entry, the file type and both shortcuts
    pointing there; the user's pictures and their file in the first folder stay."""
    before_files = files()
    user = os.environ.get("USER", "root")
    own = os.path.join(drive_c(), "users", user, "Pictures", "Pictarn")
    mine = os.path.join(own, "KEEP.icn")
    elsewhere = ELSEWHERE_PARENT + r"\Pictarn"
    os.makedirs(unix(ELSEWHERE_PARENT))  # the user's folder of tools, where the second goes
    wine(wt.ARGS.setup, "/S", "/DESKTOP")
    # The user's pictures, as the editor keeps them, and a file of theirs in the install
    # folder, which no uninstall takes.
    os.makedirs(own, exist_ok=True)
    shutil.copy(os.path.join(unix(INSTDIR), "data", "samples", "heart.icn"), mine)
    theirs = os.path.join(unix(INSTDIR), "theirs.icn")
    shutil.copy(mine, theirs)
    with open(mine, "rb") as f:
        picture = f.read()

    # Over the earlier installation, into the folder it noted.
    wine(wt.ARGS.setup, "/S")
    if installed_files() != sorted(INSTALLED + ["theirs.icn"]):
        raise wt.Failure(f"installed again over the first: {installed_files()}")

    # Into another folder: the earlier one goes from where it was.
    wine(wt.ARGS.setup, "/S", f"/D={elsewhere}")
    moved = sorted(os.path.relpath(os.path.join(d, n), unix(elsewhere)).replace(os.sep, "/")
                   for d, dirs, names in os.walk(unix(elsewhere)) for n in dirs + names)
    if moved != sorted(INSTALLED):
        raise wt.Failure(f"installed into {elsewhere}: {moved}")
    left = installed_files()
    if left != ["theirs.icn"]:
        raise wt.Failure(f"the earlier install folder {INSTDIR} still holds {left}, not only the user's file")
    uninstall = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pictarn"
    for value, want in (("InstallLocation", elsewhere),
                        ("QuietUninstallString", f'"{elsewhere}\\uninstall.exe" /AllUsers /S')):
        got = reg_value(uninstall, value)
        if got != want:
            raise wt.Failure(f"{uninstall} {value}: {got!r}, expected {want!r}")
    got = reg_value(r"HKLM\Software\Classes\Pictarn.IconFile\shell\open\command")
    if got != f'"{elsewhere}\\pictarn.exe" "%1"':
        raise wt.Failure(f".icn files open with {got!r}")
    for link in (START_MENU_LINK, r"C:\users\Public\Desktop\Pictarn.lnk"):
        if not os.path.exists(unix(link)):
            raise wt.Failure(f"no shortcut {link} after the second install, which the first made")
        with open(unix(link), "rb") as f:
            target = f.read()
        if not any(f"{elsewhere}\\pictarn.exe".encode(code) in target for code in ("ascii", "utf-16-le")):
            raise wt.Failure(f"the shortcut {link} does not lead to {elsewhere}\\pictarn.exe")
    with open(mine, "rb") as f:
        if f.read() != picture:
            raise wt.Failure(f"the user's picture {mine} changed")

    quiet_uninstall()
    if os.path.exists(unix(elsewhere)):
        raise wt.Failure(f"the uninstall left {elsewhere}")
    os.remove(theirs)
    os.rmdir(unix(INSTDIR))
    os.remove(mine)
    os.rmdir(unix(ELSEWHERE_PARENT))
    wine("wineboot", "-r")
    added = {p for p in files() - before_files if not (os.path.basename(p).startswith("~nsu") and os.sep + "Temp" in p)}
    if added:
        raise wt.Failure(f"files left behind: {sorted(added)[:20]}")


TESTS = [test_install_start_and_uninstall, test_installing_again_replaces_the_earlier_installation]


def options(parser):
    parser.add_argument("--setup", required=True, type=os.path.abspath)
    parser.add_argument("--wine-run", required=True, type=os.path.abspath)
    parser.add_argument("--work", required=True, type=os.path.abspath)
    parser.add_argument("--cur-dat", required=True, type=os.path.abspath, help="the cur.dat that the installer holds")


@contextlib.contextmanager
def session(args, tally):
    """The prefix that PICTARN_WINEPREFIX names, cleared of what a run cut short left; the
    test's own files (the registry's exports, what a failure keeps) in --work; one wine
    server for the whole test."""
    if not os.environ.get("PICTARN_WINEPREFIX"):
        raise wt.Failure("PICTARN_WINEPREFIX is not set")
    args.artifacts = args.artifacts or os.path.join(args.work, "artifacts")
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    # wine's own services, started with the first program, keep what they inherit open for
    # as long as they run: they get nothing of ours.
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run([args.wine_run, "wineserver", "-p"], check=True, **quiet)
    try:
        subprocess.run([args.wine_run, "wineboot", "-i"], timeout=300, check=True, **quiet)
        remove_earlier_run()
        yield
    finally:
        remove_users_files()
        subprocess.run([args.wine_run, "wineserver", "-k"], **quiet)
