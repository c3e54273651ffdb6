#!/usr/bin/env python3
"""pictarn-icon.exe theme ... --use under wine, in a wine prefix of its own for the time it
runs (removed after the checks: the Windows tests share the build's otherwise): the theme's
folders written (the X11 names as files with the bytes of their role's file where Windows
makes no symbolic link), the scheme installed by its install.inf into the Windows folder's
Cursors, the current user's pointers under Control Panel\\Cursors naming its files (the
.ani for Busy and Working in Background), the earlier pointers kept as a .reg file, and
what was changed and how to undo it printed.

    tests/window/run.py wine_theme_test.py --exe build-windows/build/pictarn-icon.exe \\
        --wine-run scripts/wine-run.sh --sample arrow.icn --work DIR

Prints a line per check and closes with "wine-theme-tests: N passed, N failed".
"""

import contextlib
import os
import shutil
import subprocess

from harness import path_options

NAME = "wine-theme-tests"
NEEDS_DISPLAY = False
RUN = {}  # what the session's one command left: its result, output and folders


def options(parser):
    path_options(parser, "--exe", "--wine-run", "--sample", "--work")


@contextlib.contextmanager
def session(args, tally):
    """The one command that the checks look at: a theme built and put in use."""
    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(args.sample, os.path.join(work, "p.icn"))
    prefix = os.path.join(work, "prefix")
    env = dict(os.environ, PICTARN_WINEPREFIX=prefix, PICTARN_WINEHOME=os.path.join(work, "home"))
    os.makedirs(env["PICTARN_WINEHOME"], exist_ok=True)
    done = subprocess.run([args.wine_run, args.exe, "theme", "wt", "out",
                           "default=p.icn@3,2", "wait=p.icn,p.icn/120", "--use"],
                          cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    # The server writes the registry out when it ends; through wine-run.sh, which finds the
    # prefix's server where the command's wine left it.
    subprocess.run([args.wine_run, "wineserver", "-w"], env=env, timeout=120)
    RUN.update(done=done, out=done.stdout.decode(errors="replace").replace("\r\n", "\n"), work=work,
               prefix=prefix, cursors=os.path.join(work, "out", "wt", "cursors"),
               installed=os.path.join(prefix, "drive_c", "windows", "Cursors", "wt"))
    try:
        yield
    finally:
        # The prefix, some 700 MB, goes once the checks have read it.
        shutil.rmtree(prefix, ignore_errors=True)


def read(path):
    return open(path, "rb").read() if os.path.exists(path) else b""


def cursors_section():
    reg = open(os.path.join(RUN["prefix"], "user.reg"), encoding="utf-8", errors="replace").read()
    start = reg.find("\n[Control Panel\\\\Cursors]")
    return reg, reg[start:reg.find("\n[", start + 1)] if start >= 0 else ""


def check(ok, detail=""):
    return None if ok else str(detail)


WANT = {
    "@": '"wt"',
    '"Arrow"': 'str(2):"%SystemRoot%\\\\Cursors\\\\wt\\\\default.cur"',
    '"Help"': 'str(2):"%SystemRoot%\\\\Cursors\\\\wt\\\\default.cur"',
    '"Wait"': 'str(2):"%SystemRoot%\\\\Cursors\\\\wt\\\\wait.ani"',
    '"AppStarting"': 'str(2):"%SystemRoot%\\\\Cursors\\\\wt\\\\wait.ani"',
    '"Hand"': 'str(2):""',
}
FILES = ["default.cur", "wait.ani"]


def cases(args):
    out = [("the command succeeds",
            lambda: check(RUN["done"].returncode == 0, RUN["done"].stderr.decode(errors="replace")[:300]))]
    for name in ("left_ptr", "arrow", "help"):
        out.append((f"the X11 name {name} has the default role's bytes",
                    lambda name=name: check(read(os.path.join(RUN["cursors"], name)) ==
                                            read(os.path.join(RUN["cursors"], "default")) != b"",
                                            os.path.join(RUN["cursors"], name))))

    def copied():
        files = sorted(os.listdir(RUN["installed"])) if os.path.isdir(RUN["installed"]) else []
        return check(files == FILES, files)
    out.append(("install.inf copied the pointers into the Windows folder", copied))
    for f in FILES:
        out.append((f"{f} as written", lambda f=f: check(
            read(os.path.join(RUN["installed"], f)) == read(os.path.join(RUN["work"], "out", "wt-windows", f)) != b"")))
    for key, value in WANT.items():
        out.append((f"Control Panel\\Cursors {key} = {value}",
                    lambda key=key, value=value: check(f"\n{key}={value}\n" in cursors_section()[1],
                                                       cursors_section()[1][:600])))
    out.append(("the scheme is registered", lambda: check(
        '\n"wt"="' in cursors_section()[0][cursors_section()[0].find("[Control Panel\\\\Cursors\\\\Schemes]"):])))
    earlier = lambda: os.path.join(RUN["work"], "out", "wt-earlier-pointers.reg")  # noqa: E731
    out.append(("the earlier pointers are kept", lambda: check(
        read(earlier()).startswith(b"Windows Registry Editor Version 5.00\r\n"))))
    for said in ("Installed the pointer scheme wt from ", "Made wt the pointers in use",
                 "reg import out\\wt-earlier-pointers.reg"):
        out.append((f"says '{said}'", lambda said=said: check(said in RUN["out"], RUN["out"])))
    return out
