#!/usr/bin/env python3
"""pictarn-icon.exe theme ... --use under wine, in a wine prefix of its own: the theme's
folders written (the X11 names as files with the bytes of their role's file where Windows
makes no symbolic link), the scheme installed by its install.inf into the Windows folder's
Cursors, the current user's pointers under Control Panel\\Cursors naming its files (the
.ani for Busy and Working in Background), the earlier pointers kept as a .reg file, and
what was changed and how to undo it printed.

    wine_theme_test.py --exe build-windows/build/pictarn-icon.exe \\
        --wine-run scripts/wine-run.sh --sample arrow.icn --work DIR

Prints a line per check and closes with "wine-theme-tests: N passed, N failed".
"""

import argparse
import os
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(args.sample, os.path.join(work, "p.icn"))
    prefix = os.path.join(work, "prefix")
    env = dict(os.environ, PICTARN_WINEPREFIX=prefix, PICTARN_WINEHOME=os.path.join(work, "home"))
    os.makedirs(env["PICTARN_WINEHOME"], exist_ok=True)
    done = subprocess.run([os.path.abspath(args.wine_run), os.path.abspath(args.exe), "theme", "wt", "out",
                           "default=p.icn@3,2", "wait=p.icn,p.icn/120", "--use"],
                          cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    # The server writes the registry out when it ends; through wine-run.sh, which finds the
    # prefix's server where the command's wine left it.
    subprocess.run([os.path.abspath(args.wine_run), "wineserver", "-w"], env=env, timeout=120)
    out = done.stdout.decode(errors="replace").replace("\r\n", "\n")
    results = []

    def check(what, ok, detail=""):
        results.append(ok)
        print(f"{'ok  ' if ok else 'FAIL'} {what}" + ("" if ok else f": {detail}"))

    check("the command succeeds", done.returncode == 0, done.stderr.decode(errors="replace")[:300])
    cursors = os.path.join(work, "out", "wt", "cursors")
    default = open(os.path.join(cursors, "default"), "rb").read() if os.path.exists(os.path.join(cursors, "default")) else b""
    for name in ("left_ptr", "arrow", "help"):
        path = os.path.join(cursors, name)
        check(f"the X11 name {name} has the default role's bytes",
              os.path.exists(path) and open(path, "rb").read() == default and default != b"", path)
    installed = os.path.join(prefix, "drive_c", "windows", "Cursors", "wt")
    files = sorted(os.listdir(installed)) if os.path.isdir(installed) else []
    check("install.inf copied the pointers into the Windows folder", files == ["default.cur", "wait.ani"], files)
    for f in files:
        check(f"{f} as written", open(os.path.join(installed, f), "rb").read() ==
              open(os.path.join(work, "out", "wt-windows", f), "rb").read())
    reg = open(os.path.join(prefix, "user.reg"), encoding="utf-8", errors="replace").read()
    start = reg.find("\n[Control Panel\\\\Cursors]")
    section = reg[start:reg.find("\n[", start + 1)] if start >= 0 else ""
    want = {
        "@": '"wt"',
        '"Arrow"': 'str(2):"%SystemRoot%\\\\Cursors\\\\wt\\\\default.cur"',
        '"Help"': 'str(2):"%SystemRoot%\\\\Cursors\\\\wt\\\\default.cur"',
        '"Wait"': 'str(2):"%SystemRoot%\\\\Cursors\\\\wt\\\\wait.ani"',
        '"AppStarting"': 'str(2):"%SystemRoot%\\\\Cursors\\\\wt\\\\wait.ani"',
        '"Hand"': 'str(2):""',
    }
    for key, value in want.items():
        check(f"Control Panel\\Cursors {key} = {value}", f"\n{key}={value}\n" in section, section[:600])
    check("the scheme is registered", '\n"wt"="' in reg[reg.find("[Control Panel\\\\Cursors\\\\Schemes]"):])
    earlier = os.path.join(work, "out", "wt-earlier-pointers.reg")
    check("the earlier pointers are kept", os.path.exists(earlier) and
          open(earlier, "rb").read().startswith(b"Windows Registry Editor Version 5.00\r\n"))
    for said in ("Installed the pointer scheme wt from ", "Made wt the pointers in use", "reg import out\\wt-earlier-pointers.reg"):
        check(f"says '{said}'", said in out, out)
    passed = sum(results)
    print(f"wine-theme-tests: {passed} passed, {len(results) - passed} failed")
    # The prefix, some 700 MB, goes once read; what a failure shows is in the output.
    shutil.rmtree(prefix, ignore_errors=True)
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
