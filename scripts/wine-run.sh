#!/usr/bin/env bash
# Runs a Windows program under wine, kept off the user's own wine set-up and home: in the
# wine prefix named by PICTARN_WINEPREFIX (default build-windows/wine/prefix, the one prefix
# that the build and the Windows tests share), with HOME and wine's temporary folder beside
# it (wine's server keeps its socket there, not in /tmp), wine's own messages off and no
# menu entries or file types made on the Linux desktop. The build runs its build tools
# through this (CMAKE_CROSSCOMPILING_EMULATOR), the tests the programs.
#   scripts/wine-run.sh PROGRAM.exe [ARG ...]
#   scripts/wine-run.sh wineserver [OPTION ...]   the prefix's server
# Start `wineserver -p` in that prefix first (scripts/windows.sh and the tests do), so that
# each run starts in some 30 ms instead of half a second.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${PICTARN_WINEPREFIX:-$root/build-windows/wine/prefix}
export WINEPREFIX=$prefix
export HOME=${PICTARN_WINEHOME:-$(dirname "$prefix")/home}
TMPDIR=$(dirname "$prefix")/tmp
export TMPDIR
mkdir -p "$WINEPREFIX" "$HOME" "$TMPDIR"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}
export WINEARCH=win64
if [[ ${1:-} == wineserver ]]; then
  shift
  exec wineserver "$@"
fi
# Wine maps the page of data it shares with every Windows program at one fixed address;
# now and then (some 1 run in 5,000 here) the kernel's randomised layout has already put
# something there, and wine ends at once with status 1 ("failed to map the shared user
# data"). Without the randomisation the layout is the same on every run and the address
# is always free. Where the personality call is refused (some containers), wine runs as is.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  exec setarch "$(uname -m)" -R wine "$@"
fi
exec wine "$@"
