#!/usr/bin/env python3
"""The unpacked zip of the Windows build: exactly the files it should hold; cur.dat and the
sample pictures byte for byte those of the Linux build; each program importing only
system DLLs and SDL2.dll, pictarn.exe a GUI program and the other two console programs,
each with its version resource and the application icon (read with MinGW-w64's objdump).

    package_test.py --app DIR --linux-build build-tests --version 2.02

Prints a line per check and closes with "package-tests: N passed, N failed".
"""

import argparse
import os
import re
import subprocess
import sys

PROGRAMS = {"pictarn.exe": "Windows GUI", "pictarn-icon.exe": "Windows CUI", "pictarn-replay.exe": "Windows CUI"}
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "shell32.dll", "advapi32.dll"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--linux-build", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    samples = sorted(f for f in os.listdir(os.path.join(args.linux_build, "samples")) if f.endswith(".icn"))
    checks = []

    def check(title, problem):
        checks.append((title, problem))

    found = sorted(os.path.relpath(os.path.join(d, f), args.app).replace(os.sep, "/")
                   for d, _, files in os.walk(args.app) for f in files)
    expected = sorted(list(PROGRAMS) + ["SDL2.dll", "cur.dat", "README.txt", "LICENSE.txt"] + samples +
                      [f"licences/{n}-LICENSE.txt" for n in ("SDL2", "libpng", "zlib")])
    check("the zip holds the programs, SDL2.dll, cur.dat, the samples, README.txt and the licences",
          None if found == expected else f"found {found}, expected {expected}")
    licence = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "LICENSE"), "rb").read()
    check("LICENSE.txt is Pictarn's licence with Windows line ends",
          None if open(os.path.join(args.app, "LICENSE.txt"), "rb").read() == licence.replace(b"\n", b"\r\n")
          else "it differs")
    for name in ["cur.dat"] + samples:
        ours = open(os.path.join(args.app, name), "rb").read()
        linux = open(os.path.join(args.linux_build, "samples" if name != "cur.dat" else "", name), "rb").read()
        check(f"{name} equals the Linux build's", None if ours == linux else f"{len(ours)} bytes differ from {len(linux)}")
    readme = open(os.path.join(args.app, "README.txt"), "rb").read()
    check("README.txt names the version, SDL2 and libpng, with Windows line ends",
          None if (f"Pictarn {args.version}".encode() in readme and b"SDL2 2." in readme and b"libpng 1.6" in readme
                   and b"\r\n" in readme and b"\n" not in readme.replace(b"\r\n", b""))
          else "missing or with bare LF line ends")
    for exe, subsystem in PROGRAMS.items():
        path = os.path.join(args.app, exe)
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], stdout=subprocess.PIPE, check=True,
                              text=True, errors="replace").stdout
        dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", dump)}
        extra = dlls - SYSTEM_DLLS - ({"sdl2.dll"} if exe == "pictarn.exe" else set())
        check(f"{exe} imports only system DLLs{' and SDL2.dll' if exe == 'pictarn.exe' else ''}",
              None if dlls and not extra else f"imports {sorted(dlls)}")
        check(f"{exe} is a {subsystem} program", None if f"({subsystem})" in dump else "another subsystem")
        check(f"{exe} is a 64-bit program", None if "pei-x86-64" in dump else "not PE32+ x86-64")
        data = open(path, "rb").read()
        version = f"{args.version}".encode("utf-16-le")
        has_version = "FileVersion".encode("utf-16-le") in data and version in data
        has_icon = b"\x89PNG" in data and b"IHDR\x00\x00\x01\x00\x00\x00\x01\x00" in data  # the 256-pixel icon
        check(f"{exe} carries its version resource and the application icon",
              None if has_version and has_icon else f"version {has_version}, icon {has_icon}")
    passed = sum(p is None for _, p in checks)
    for title, problem in checks:
        print(f"ok   {title}" if problem is None else f"FAIL {title}: {problem}")
    print(f"package-tests: {passed} passed, {len(checks) - passed} failed")
    return 0 if passed == len(checks) else 1


if __name__ == "__main__":
    sys.exit(main())
