#!/usr/bin/env bash
# Runs a Windows program under wine, kept off the user's own wine set-up and home: in the
# wine prefix named by PICTARN_WINEPREFIX (default build-windows/wine/prefix), with HOME
# beside it, wine's own messages off and no menu entries or file types made on the Linux
# desktop. The build runs its build tools through this (CMAKE_CROSSCOMPILING_EMULATOR), the
# tests the programs.
#   scripts/wine-run.sh PROGRAM.exe [ARG ...]
# Start `wineserver -p` in that prefix first (scripts/windows.sh and the tests do), so that
# each run starts in some 30 ms instead of half a second.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${PICTARN_WINEPREFIX:-$root/build-windows/wine/prefix}
export WINEPREFIX=$prefix
export HOME=${PICTARN_WINEHOME:-$(dirname "$prefix")/home}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}
export WINEARCH=win64
exec wine "$@"
