#!/usr/bin/env bash
# pictarn-icon import of a whole theme: every role (36) drawn, at the 11 Xcursor sizes,
# the busy roles animated with 8 frames each, made by pictarn-icon theme; then imported
# from its X11 folder and from its zip (both folders inside), each the best of 5 runs.
#   bench/import_bench.sh BUILD_DIR      (a Release build with pictarn-icon and the samples)
set -euo pipefail
build=$(cd "$1" && pwd)
icon="$build/pictarn-icon"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
samples=("$build"/samples/*.icn)
# Every role, as pictarn-icon lists them when it is given one it does not know.
roles=$( ("$icon" theme x "$work/none" sparkle=x.icn 2>&1 || true) | sed 's/.*(the roles: //; s/)$//' | tr -d ',')
args=()
i=0
for role in $roles; do
  file=${samples[$((i % ${#samples[@]}))]}
  case $role in
    wait | progress) args+=("$role=$(printf '%s,' "${samples[@]}" | sed 's/,$//')@7,7/120") ;;
    *) args+=("$role=$file") ;;
  esac
  i=$((i + 1))
done
"$icon" theme Bench "$work" "${args[@]}" --zip >/dev/null
best() {
  local fastest=999999 t0 t1 ms
  for _ in 1 2 3 4 5; do
    rm -rf "$work/out"
    t0=$(date +%s%N)
    "$icon" import "$1" "$work/out" >/dev/null
    t1=$(date +%s%N)
    ms=$(((t1 - t0) / 1000000))
    ((ms < fastest)) && fastest=$ms
  done
  echo "$fastest"
}
echo "theme: $i roles at 11 sizes, wait and progress of ${#samples[@]} frames;" \
  "$(du -sh "$work/Bench" | cut -f1) X11 folder, $(du -sh "$work/Bench.zip" | cut -f1) zip"
echo "import of the X11 folder: $(best "$work/Bench") ms"
echo "import of the zip: $(best "$work/Bench.zip") ms"
