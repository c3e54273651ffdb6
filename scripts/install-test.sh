#!/usr/bin/env bash
# The installed programs, in the two forms a user gets them:
#   - `cmake --install BUILD_DIR --prefix DIR` into a scratch folder, which is then moved
#     elsewhere, so that nothing can depend on the path it was installed to;
#   - the Debian package of scripts/package.sh, checked by lintian and unpacked with
#     dpkg-deb -x into a scratch root.
# Each tree is checked alike: the desktop entry (desktop-file-validate), the AppStream
# metadata (appstreamcli validate --no-net), the manual pages (groff -man -ww -z), the icon
# file type and its application through the tree's own MIME and desktop databases
# (gio, xdg-mime), the thumbnailer's command line, and the installed editor in a real
# window (tests/install/installed_test.py under scripts/with-xvfb.sh).
# Installs what is missing (scripts/packages/*.txt).
#   scripts/install-test.sh [BUILD_DIR]      (default build-tests)
# Prints a line per check and "install-tests: N passed, N failed"; exits 1 on a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-tests}" && pwd)
"$root/scripts/setup.sh" "$root/scripts/packages/build.txt" "$root/scripts/packages/test.txt" \
  "$root/scripts/packages/window.txt" "$root/scripts/packages/package.txt"
python=python3
[[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

id=org.pictarn.Pictarn
type=image/x-pictarn-icon
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/install-test"
rm -rf "$artifacts"
passed=0
failed=0

# check NAME COMMAND...: the command must succeed and print nothing but what it is asked.
check() {
  local name=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
    sed 's/^/     /' "$work/out"
  fi
}

# quiet COMMAND...: succeeds when the command succeeds with no output at all, which it
# prints otherwise (a validator's warnings among it).
quiet() {
  local out
  out=$("$@" 2>&1) || { printf '%s\n' "$out"; return 1; }
  [[ -z "$out" ]] || { printf '%s\n' "$out"; return 1; }
}

# A session of a user with a fresh home, who sees the tree's share and nothing else.
session() {
  local tree=$1
  shift
  env -u XDG_CONFIG_HOME -u XDG_CONFIG_DIRS -u XDG_DATA_HOME -u XDG_CURRENT_DESKTOP \
    HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_DATA_DIRS="$tree/share" \
    PATH="$tree/bin:$PATH" "$@"
}

manual_pages() {
  local tree=$1 page
  for page in pictarn pictarn-icon pictarn-replay; do
    [[ -f "$tree/share/man/man1/$page.1.gz" ]] || { echo "no $page.1.gz"; return 1; }
    zcat "$tree/share/man/man1/$page.1.gz" >"$work/$page.1"
    quiet groff -man -ww -z "$work/$page.1" || { echo "in $page(1)"; return 1; }
  done
}

# The tree's MIME database and desktop database built, as a package's installation builds
# them; then a sample icon file is of our type, and our desktop entry opens it.
file_type() {
  local tree=$1 sample="$work/mime/hand.icn"
  mkdir -p "$work/mime" "$work/home"
  cp "$tree/share/pictarn/samples/hand.icn" "$sample"
  update-mime-database "$tree/share/mime" >/dev/null 2>&1
  update-desktop-database "$tree/share/applications"
  local found
  found=$(session "$tree" gio info -a standard::content-type "$sample" | sed -n 's/^ *standard::content-type: //p')
  [[ "$found" == "$type" ]] || { echo "gio info: $found, not $type"; return 1; }
  found=$(session "$tree" env XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$sample")
  [[ "$found" == "$type" ]] || { echo "xdg-mime query filetype: $found, not $type"; return 1; }
  session "$tree" gio mime "$type" >"$work/gio-mime"
  grep -A1 '^Registered applications:' "$work/gio-mime" | grep -qx "[[:space:]]*$id.desktop" ||
    { echo "gio mime $type:"; cat "$work/gio-mime"; return 1; }
}

# The thumbnailer's own command line, its %i, %o and %s filled in as a file manager does:
# a PNG of the sample, each cell a square of 16 pixels in the cell's colour.
thumbnail() {
  local tree=$1
  local sample="$tree/share/pictarn/samples/hand.icn" out="$work/thumb.png"
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' "$tree/share/thumbnailers/$id.thumbnailer")
  grep -qx "MimeType=$type;" "$tree/share/thumbnailers/$id.thumbnailer" || { echo "not for $type"; return 1; }
  local -a cmd=()
  local word
  for word in $exec_line; do
    case "$word" in
      %i) cmd+=("$sample") ;;
      %o) cmd+=("$out") ;;
      %s) cmd+=(256) ;;
      *) cmd+=("$word") ;;
    esac
  done
  rm -f "$out"
  session "$tree" "${cmd[@]}"
  "$python" - "$sample" "$out" <<'EOF'
import subprocess, sys
COLOURS = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
icn, png = sys.argv[1], sys.argv[2]
data = open(icn, "rb").read().replace(b"\r\n", b"\n")[:512]
cells = [int.from_bytes(data[i:i + 2], "little", signed=True) & 15 for i in range(0, 512, 2)]
size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True, check=True).stdout
side = int(size.split()[0])
if size.split() != [str(side)] * 2 or side % 16 or side < 128:
    sys.exit(f"the thumbnail is {size}, not a square of at least 128 pixels")
rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
n = side // 16
for k, colour in enumerate(cells):
    r, c = divmod(k, 16)
    for y, x in ((r * n, c * n), (r * n + n - 1, c * n + n - 1)):
        i = 4 * (y * side + x)
        px = tuple(rgba[i:i + 4])
        want = (0, 0, 0, 0) if colour == 0 else COLOURS[colour] + (255,)
        if (colour == 0 and px[3] != 0) or (colour != 0 and px != want):
            sys.exit(f"thumbnail pixel ({x},{y}) of cell {r},{c}: {px}, not {want}")
EOF
}

window() {
  local tree=$1 name=$2
  "$root/scripts/with-xvfb.sh" timeout 600 "$python" "$root/tests/window/run.py" \
    "$root/tests/install/installed_test.py" --prefix "$tree" --artifacts "$artifacts/$name"
}

check_tree() {
  local tree=$1 name=$2
  check "$name: desktop entry (desktop-file-validate)" \
    quiet desktop-file-validate "$tree/share/applications/$id.desktop"
  check "$name: AppStream metadata (appstreamcli validate --no-net)" \
    appstreamcli validate --no-net --no-color "$tree/share/metainfo/$id.metainfo.xml"
  check "$name: manual pages (groff -man -ww -z)" manual_pages "$tree"
  for size in 16 32 48 64 128 256; do
    check "$name: application icon ${size}x$size" \
      test "$(identify -format '%w %h' "$tree/share/icons/hicolor/${size}x$size/apps/$id.png")" = "$size $size"
  done
  check "$name: $type for *.icn (gio, xdg-mime) opened by $id.desktop (gio mime)" file_type "$tree"
  check "$name: thumbnailer" thumbnail "$tree"
  if window "$tree" "$name" >"$work/window" 2>&1; then
    sed 's/^/     /' "$work/window"
    passed=$((passed + 1))
    echo "ok   $name: the installed editor in a window"
  else
    sed 's/^/     /' "$work/window"
    failed=$((failed + 1))
    echo "FAIL $name: the installed editor in a window"
  fi
}

# 1. cmake --install into a scratch prefix, moved before it is used.
cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/prefix"
check_tree "$work/prefix" "cmake --install"

# 2. The Debian package.
deb=$("$root/scripts/package.sh" | tail -n 1)
lint() {
  local status=0
  # Its temporary files in the scratch folder: lintian leaves one of its databases behind.
  TMPDIR="$work" lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian" 2>&1 || status=$?
  grep -v '^running with root privileges is not recommended!$' "$work/lintian" || true
  return "$status"
}
check "package: lintian $(basename "$deb") (no error or warning)" lint
sed 's/^/     /' "$work/out"
mkdir -p "$work/root"
dpkg-deb -x "$deb" "$work/root"
check "package: every file under /usr" test -z "$(cd "$work/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)"
check_tree "$work/root/usr" "package"

echo "install-tests: $passed passed, $failed failed"
((failed == 0))
