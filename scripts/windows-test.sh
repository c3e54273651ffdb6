#!/usr/bin/env bash
# The Windows build, tested under wine: makes build-windows (scripts/windows.sh) and, on an
# X server of its own, in the wine prefix that the build made (build-windows/wine/prefix;
# HOME beside it; made once and shared by every part below but the theme's --use, which
# puts its pointers in use and takes a prefix for the time it runs), the programs taken
# from the zip, unpacked into build-windows/wine-test:
#   0. the zip's files, cur.dat, the samples and the pointer scheme equal to the Linux
#      build's, the programs' imports, kinds and resources (tests/windows/package_test.py);
#   1. the end-to-end suite (the Linux build's e2e_tests) against pictarn-replay.exe, with
#      the few tests of POSIX-only behaviour left out (listed below, each with why);
#   2. pictarn-icon.exe against the Linux pictarn-icon: equal outputs for every sample
#      (tests/windows/wine_icon_test.py), its theme --use installing a scheme and
#      putting it in use in a wine prefix of its own (tests/windows/wine_theme_test.py),
#      and the Linux build's animated cursors loaded by the system's own reader, steps,
#      times and hot spot as asked (tests/windows/wine_ani_test.py with
#      tests/windows/ani_frames.c);
#   3. pictarn.exe in a real window: its start-up screen equal to the Linux window's, and
#      the window tests' drawn, saved, applied and closed session
#      (tests/windows/wine_window_test.py, with tests of tests/window/window_test.py);
#   4. the installer, silently, the installed editor started from its Start-menu entry,
#      and the uninstaller leaving the prefix as it found it apart from the user's own
#      files, which the test then takes away (tests/windows/installer_test.py).
#   scripts/windows-test.sh [LINUX_BUILD_DIR]    (default build-tests, as scripts/test.sh)
# The Linux build needs e2e_tests, pictarn-icon, pictarn, cur.dat and Pictarn's own theme
# (its Windows scheme is compared with the zip's); what is missing is built there with the
# test command's settings. Closes with "windows-tests: N passed, N failed" over the parts'
# cases.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux=${1:-$root/build-tests}
out="$root/build-windows"

if [[ -z "${PICTARN_UNDER_XVFB:-}" ]]; then
  started=$(date +%s)
  "$root/scripts/setup.sh" "$root/scripts/packages/build.txt" "$root/scripts/packages/test.txt" \
    "$root/scripts/packages/windows.txt" "$root/scripts/packages/windows-test.txt"
  "$root/scripts/windows.sh"
  if [[ ! -x "$linux/e2e_tests" || ! -x "$linux/pictarn-icon" || ! -x "$linux/pictarn" || ! -e "$linux/cur.dat" ||
        ! -e "$linux/theme/Pictarn-windows/install.inf" ]]; then
    cmake -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTARN_TESTS=ON -DPICTARN_SANITIZE=ON >/dev/null
    cmake --build "$linux" -j "$(nproc)" --target e2e_tests pictarn-icon pictarn pictarn_data pictarn_theme
  fi
  linux=$(cd "$linux" && pwd)
  export PICTARN_UNDER_XVFB=1
  status=0
  "$root/scripts/with-xvfb.sh" "$0" "$linux" || status=$?
  echo "windows tests: $(($(date +%s) - started)) s in all, the builds included"
  exit "$status"
fi

# ---- on the X server ----------------------------------------------------------------------

work="$out/wine-test"
mkdir -p "$work"
export PICTARN_WINEPREFIX="$out/wine/prefix"
export PICTARN_WINEHOME="$out/wine/home"
wine="$root/scripts/wine-run.sh"
"$wine" wineserver -k 2>/dev/null || true  # a server left from an earlier run ends
"$wine" wineserver -p
trap '"$wine" wineserver -k 2>/dev/null || true' EXIT
t=$(date +%s)
"$wine" wineboot -i </dev/null >/dev/null 2>&1
echo "wine: prefix ready in $(($(date +%s) - t)) s"

passed=0
failed=0
# The programs as they are shipped: the zip, unpacked.
version=$(sed -n 's/^project(pictarn VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name="pictarn-$version-windows-x86_64"
rm -rf "$work/unzipped"
unzip -q "$out/$name.zip" -d "$work/unzipped"
app="$work/unzipped/$name"
# Each part's suite of checks is run by the window suites' runner.
suite=(python3 "$root/tests/window/run.py")
# Adds a part's "N passed, N failed" to the totals.
count() {
  local line
  line=$(grep -E '^[a-z0-9 -]+: [0-9]+ passed, [0-9]+ failed' "$1" | tail -n 1 || true)
  if [[ -z "$line" ]]; then
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + $(sed -E 's/.*: ([0-9]+) passed.*/\1/' <<<"$line")))
  failed=$((failed + $(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")))
}

# ---- 0. what the zip holds ----------------------------------------------------------------

"${suite[@]}" "$root/tests/windows/package_test.py" --app "$app" --linux-build "$linux" --version "$version" \
  >"$work/package.log" 2>&1 || true
grep -v '^ok' "$work/package.log" || true
count "$work/package.log"

# ---- 1. the end-to-end suite against pictarn-replay.exe ----------------------------------

# Left out, as they test what only POSIX systems have:
excluded=(
  # Permission bits kept by a replaced file, and a symbolic link replaced where it points:
  # Windows has neither modes nor such links; the file keeps its attributes there, and a
  # read-only one is refused.
  SaveDialog.AReplacedFileKeepsItsPermissionsAndItsPlaceBehindALink
  # File names of raw bytes that are not UTF-8, listed as they are: Windows names are
  # UTF-16, and the search skips any that is not plain ASCII (FileNames.* tests that).
  BadInput.ACrowdedDirectoryListsTheFirstTwentyFiveValidNamesSorted
  # Names that are not plain files: each table puts pipes (mkfifo), devices and symbolic
  # links under the editor's names, which a Windows file system has not; a folder of the
  # name is refused there by the file layer itself (no such name opens as a file).
  FileKinds.ACurDatThatIsNotAFileCannotBeOpened
  FileKinds.AListedFileThatBecomesANonFileCannotBeOpened
  # Symbolic links followed to where they lead, also to a file not there yet.
  FileKinds.ASaveThroughLinksLandsWhereTheyLead
)
filter="-$(IFS=:; echo "${excluded[*]}")"
t=$(date +%s)
shards=$(nproc)
results="$work/e2e"
rm -rf "$results"
mkdir -p "$results"
pids=()
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i PICTARN_REPLAY_SYSTEM=windows \
    PICTARN_REPLAY_CMD="$root/scripts/wine-run.sh $app/pictarn-replay.exe" \
    "$linux/e2e_tests" --gtest_filter="$filter" --gtest_output="json:$results/shard-$i.json" \
    >"$results/shard-$i.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
python3 - "$results" "${#excluded[@]}" <<'PY' | tee "$results/summary.txt"
import glob, json, os, sys
results, excluded = sys.argv[1], int(sys.argv[2])
passed = failed = skipped = 0
missing = []
for i, path in enumerate(sorted(glob.glob(os.path.join(results, "shard-*.log")))):
    report = path[:-4] + ".json"
    if not os.path.exists(report):
        missing.append(os.path.basename(path))
        continue
    for suite in json.load(open(report))["testsuites"]:
        for test in suite["testsuite"]:
            name = f"{suite['name']}.{test['name']}"
            if test.get("result") == "SKIPPED" or test.get("status") == "NOTRUN":
                skipped += 1
            elif "failures" in test:
                failed += 1
                print(f"FAIL {name}: {test['failures'][0]['failure'].splitlines()[0]}")
            else:
                passed += 1
for m in missing:
    failed += 1
    print(f"FAIL {m}: the shard ended without its report")
print(f"wine e2e: {passed} passed, {failed} failed, {skipped} skipped ({excluded} left out)")
PY
echo "wine e2e: $(($(date +%s) - t)) s, $shards shards (logs in $results)"
count "$results/summary.txt"

# ---- 2. pictarn-icon.exe against pictarn-icon ------------------------------------------

t=$(date +%s)
"${suite[@]}" "$root/tests/windows/wine_icon_test.py" --linux "$linux/pictarn-icon" \
  --windows "$root/scripts/wine-run.sh $app/pictarn-icon.exe" --samples "$linux/samples" \
  >"$work/icon.log" 2>&1 || true
grep -v '^ok' "$work/icon.log" || true
echo "wine icon: $(($(date +%s) - t)) s"
count "$work/icon.log"

# pictarn-icon.exe theme --use in a wine prefix of its own, removed after it: installed,
# put in use, undone.
t=$(date +%s)
"${suite[@]}" "$root/tests/windows/wine_theme_test.py" --exe "$app/pictarn-icon.exe" \
  --wine-run "$root/scripts/wine-run.sh" --sample "$linux/samples/arrow.icn" --work "$work/theme" \
  >"$work/theme.log" 2>&1 || true
grep -v '^ok' "$work/theme.log" || true
echo "wine theme: $(($(date +%s) - t)) s"
count "$work/theme.log"

# ---- 2b. animated cursors loaded by the system's reader -------------------------------------

t=$(date +%s)
x86_64-w64-mingw32-gcc -municode -O2 -Wall -Wextra -o "$work/ani_frames.exe" "$root/tests/windows/ani_frames.c" -lgdi32
"${suite[@]}" "$root/tests/windows/wine_ani_test.py" --linux "$linux/pictarn-icon" --probe "$work/ani_frames.exe" \
  --wine "$root/scripts/wine-run.sh" --samples "$linux/samples" >"$work/ani.log" 2>&1 || true
grep -v '^ok' "$work/ani.log" || true
echo "wine ani: $(($(date +%s) - t)) s"
count "$work/ani.log"

# ---- 3. pictarn.exe in its window -------------------------------------------------------

t=$(date +%s)
"${suite[@]}" "$root/tests/windows/wine_window_test.py" --linux-program "$linux/pictarn" \
  --windows-program "$app/pictarn.exe" --wine-run "$root/scripts/wine-run.sh" \
  --cur-dat "$app/cur.dat" --artifacts "$work/window" \
  >"$work/window.log" 2>&1 || true
cat "$work/window.log"
echo "wine window: $(($(date +%s) - t)) s"
count "$work/window.log"

# ---- 4. the installer ------------------------------------------------------------------------

"$wine" wineserver -k 2>/dev/null || true
t=$(date +%s)
"${suite[@]}" "$root/tests/windows/installer_test.py" --setup "$out/pictarn-$version-setup.exe" \
  --wine-run "$wine" --work "$work/installer" --cur-dat "$app/cur.dat" \
  >"$work/installer.log" 2>&1 || true
cat "$work/installer.log"
echo "wine installer: $(($(date +%s) - t)) s"
count "$work/installer.log"

echo "windows-tests: $passed passed, $failed failed"
((failed == 0 && passed > 0))
