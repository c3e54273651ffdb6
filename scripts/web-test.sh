#!/usr/bin/env bash
# The editor in a web page, tested in headless Chromium: installs what is missing, builds
# build-web/site (scripts/web.sh build), installs the test's npm packages (web/) and runs
# tests/web/web_test.mjs, which prints what it measured and keeps it in
# build-web/web-test/figures.json.
# Skips, saying why, only when Emscripten or Chromium cannot be installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! "$root/scripts/setup.sh" "$root/scripts/packages/web.txt"; then
  echo "web test: the packages in scripts/packages/web.txt could not be installed" >&2
fi
for tool in emcc emcmake chromium; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: web test: $tool is not installed and could not be installed (scripts/packages/web.txt)"
    exit 0
  fi
done

# Node.js and npm usually come with the machine; where they do not, Debian's are installed.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  "$root/scripts/setup.sh" "$root/scripts/packages/node.txt"
fi

"$root/scripts/web.sh" build
if [[ ! -d "$root/web/node_modules/playwright-core" || ! -d "$root/web/node_modules/pngjs" ||
      "$root/web/package-lock.json" -nt "$root/web/node_modules/.package-lock.json" ]]; then
  (cd "$root/web" && npm ci --no-audit --no-fund)
fi
exec node "$root/tests/web/web_test.mjs"
