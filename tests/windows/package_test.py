#!/usr/bin/env python3
"""The unpacked zip of the Windows build: exactly the files it should hold; cur.dat, the
sample pictures and Pictarn's pointer scheme (Pictarn-windows/) byte for byte those of the
Linux build; each program importing only system DLLs and SDL2.dll, pictarn.exe a GUI program and the other two console programs,
each with its version resource and the application icon (read with MinGW-w64's objdump),
and each with a manifest among its resources declaring per-monitor density awareness.

    tests/window/run.py package_test.py --app DIR --linux-build build-tests --version 2.02

Prints a line per check and closes with "package-tests: N passed, N failed".
"""

import os
import re
import struct
import subprocess
import xml.etree.ElementTree as ET

from harness import path_options

NAME = "package-tests"
NEEDS_DISPLAY = False
PROGRAMS = {"pictarn.exe": "Windows GUI", "pictarn-icon.exe": "Windows CUI", "pictarn-replay.exe": "Windows CUI"}
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "shell32.dll", "advapi32.dll", "setupapi.dll"}


RT_MANIFEST = 24
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


def resource(data, type_id):
    """The first resource of the numeric type in a PE32+ file, found through its resource
    directory (type, name, language), as Windows finds it; None where there is none."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise ValueError("not PE32+")
    rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]  # data directory 2: resources
    table = optional + optional_size

    def offset(at):
        for i in range(sections):
            size, start, _, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if start <= at < start + size:
                return at - start + raw
        raise ValueError(f"RVA {at:#x} in no section")
    base = offset(rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", data, base + directory + 16 + 8 * i)

    level = 0  # type, then name, then language
    for key, target in entries(0):
        if key != type_id:
            continue
        while target & 0x80000000:
            level += 1
            target = next(entries(target & 0x7FFFFFFF))[1]
        if level != 2:
            raise ValueError("a resource directory of another depth")
        data_rva, size = struct.unpack_from("<II", data, base + target)
        return data[offset(data_rva):offset(data_rva) + size]
    return None


def dpi_problem(data):
    """Whether the manifest among the program's resources declares per-monitor density
    awareness: dpiAwareness PerMonitorV2 first, and dpiAware true/pm for older systems."""
    manifest = resource(data, RT_MANIFEST)
    if manifest is None:
        return "no manifest among its resources"
    settings = ET.fromstring(manifest).iter()
    found = {e.tag: (e.text or "").strip() for e in settings}
    awareness = [v.strip().lower() for v in found.get(SETTINGS_2016 + "dpiAwareness", "").split(",")]
    aware = found.get(SETTINGS_2005 + "dpiAware", "").lower()
    if awareness[0] != "permonitorv2" or aware != "true/pm":
        return f"dpiAwareness {awareness}, dpiAware {aware!r}"
    return None


def options(parser):
    path_options(parser, "--app", "--linux-build")
    parser.add_argument("--version", required=True)


def cases(args):
    """Each check as (title, a function giving its problem or None)."""
    samples = sorted(f for f in os.listdir(os.path.join(args.linux_build, "samples")) if f.endswith(".icn"))
    scheme = sorted(f"Pictarn-windows/{f}" for f in os.listdir(os.path.join(args.linux_build, "theme/Pictarn-windows")))
    checks = []

    def check(title):
        def add(test):
            checks.append((title, test))
            return test
        return add

    @check("the zip holds the programs, SDL2.dll, cur.dat, the samples, the pointer scheme, README.txt and the licences")
    def _():
        found = sorted(os.path.relpath(os.path.join(d, f), args.app).replace(os.sep, "/")
                       for d, _, files in os.walk(args.app) for f in files)
        expected = sorted(list(PROGRAMS) + ["SDL2.dll", "cur.dat", "README.txt", "LICENSE.txt"] + samples + scheme +
                          [f"licences/{n}-LICENSE.txt" for n in ("SDL2", "libpng", "zlib")])
        return None if found == expected else f"found {found}, expected {expected}"

    @check("LICENSE.txt is Pictarn's licence with Windows line ends")
    def _():
        licence = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "LICENSE"), "rb").read()
        return None if open(os.path.join(args.app, "LICENSE.txt"), "rb").read() == licence.replace(b"\n", b"\r\n") \
            else "it differs"

    for name in ["cur.dat"] + samples + scheme:
        @check(f"{name} equals the Linux build's")
        def _(name=name):
            ours = open(os.path.join(args.app, name), "rb").read()
            place = "theme" if name in scheme else "samples" if name != "cur.dat" else ""
            linux = open(os.path.join(args.linux_build, place, name), "rb").read()
            return None if ours == linux else f"{len(ours)} bytes differ from {len(linux)}"

    @check("README.txt names the version, SDL2 and libpng, with Windows line ends")
    def _():
        readme = open(os.path.join(args.app, "README.txt"), "rb").read()
        return (None if (f"Pictarn {args.version}".encode() in readme and b"SDL2 2." in readme
                         and b"libpng 1.6" in readme and b"\r\n" in readme
                         and b"\n" not in readme.replace(b"\r\n", b""))
                else "missing or with bare LF line ends")

    for exe, subsystem in PROGRAMS.items():
        path = os.path.join(args.app, exe)
        dumps = {}

        def dump(path=path):
            if path not in dumps:
                dumps[path] = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], stdout=subprocess.PIPE,
                                             check=True, text=True, errors="replace").stdout
            return dumps[path]

        @check(f"{exe} imports only system DLLs{' and SDL2.dll' if exe == 'pictarn.exe' else ''}")
        def _(exe=exe, dump=dump):
            dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", dump())}
            extra = dlls - SYSTEM_DLLS - ({"sdl2.dll"} if exe == "pictarn.exe" else set())
            return None if dlls and not extra else f"imports {sorted(dlls)}"

        @check(f"{exe} is a {subsystem} program")
        def _(subsystem=subsystem, dump=dump):
            return None if f"({subsystem})" in dump() else "another subsystem"

        @check(f"{exe} is a 64-bit program")
        def _(dump=dump):
            return None if "pei-x86-64" in dump() else "not PE32+ x86-64"

        @check(f"{exe} carries its version resource and the application icon")
        def _(path=path):
            data = open(path, "rb").read()
            version = f"{args.version}".encode("utf-16-le")
            has_version = "FileVersion".encode("utf-16-le") in data and version in data
            has_icon = b"\x89PNG" in data and b"IHDR\x00\x00\x01\x00\x00\x00\x01\x00" in data  # the 256-pixel icon
            return None if has_version and has_icon else f"version {has_version}, icon {has_icon}"

        @check(f"{exe}'s manifest declares per-monitor density awareness (PerMonitorV2)")
        def _(path=path):
            return dpi_problem(open(path, "rb").read())

    return checks
