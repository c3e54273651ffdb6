#!/usr/bin/env bash
# Fetches and unpacks Debian's source packages, for the builds that compile libraries from
# them (scripts/windows.sh, scripts/web.sh):
#   scripts/debian-sources.sh DEST PACKAGE...
# The sources come from the machine's own Debian archive and release (the first "deb" entry
# of its apt sources for the release itself, as deb-src), through an apt configuration of
# their own in DEST/apt: the machine's apt configuration and lists are left alone. Each
# package is unpacked, Debian's patches applied, into DEST/src/PACKAGE-VERSION/ (DEST/src
# is emptied first). Needs dpkg-dev and xz-utils (dpkg-source) and python3.
#
# Sourced instead (". scripts/debian-sources.sh"), it only defines what the builds ask of
# the unpacked sources:
#   source_dir DEST PACKAGE   the unpacked folder of PACKAGE under DEST/src
#   debian_version FOLDER     the Debian version of the source unpacked there
#   built_once WHO DEST BUILD PACKAGE...
#                             unless DEST/prefix/versions.txt is there already: fetches
#                             the packages' sources into DEST, empties DEST/build and
#                             DEST/prefix, and runs the function BUILD with the packages'
#                             unpacked folders, in their order, as its arguments; BUILD
#                             builds them into DEST/prefix and writes versions.txt there.
#                             Then prints what was built, each with its version
source_dir() { find "$1/src" -mindepth 1 -maxdepth 1 -type d -name "$2-*" | head -n 1; }
debian_version() { sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$1/debian/changelog"; }
built_once() {
  local who=$1 dest=$2 build=$3 t p dirs=()
  shift 3
  if [[ ! -s "$dest/prefix/versions.txt" ]]; then
    t=$(date +%s)
    "$(dirname "${BASH_SOURCE[0]}")/debian-sources.sh" "$dest" "$@"
    rm -rf "$dest/build" "$dest/prefix"
    mkdir -p "$dest/build"
    for p in "$@"; do dirs+=("$(source_dir "$dest" "$p")"); done
    "$build" "${dirs[@]}"
    echo "$who: $* built in $(($(date +%s) - t)) s"
  fi
  echo "$who: built with $(paste -sd, "$dest/prefix/versions.txt" | sed 's/,/, /g') (Debian's sources)"
}
if [[ "${BASH_SOURCE[0]}" != "$0" ]]; then
  return 0
fi

set -euo pipefail
if (($# < 2)); then
  echo "usage: scripts/debian-sources.sh DEST PACKAGE..." >&2
  exit 2
fi
dest=$(mkdir -p "$1" && cd "$1" && pwd)
shift

# The machine's archive and suite: the first "deb" entry of its apt sources, as deb-src.
archive_of_machine() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  python3 - "$codename" <<'EOF'
import glob, re, sys
codename = sys.argv[1]
entries = []  # (uri, suite, signed_by)
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                entries.append((uri, suite, fields.get("signed-by", "")))
one_line = re.compile(r"^deb\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+(\S+)")
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = one_line.match(line.strip())
        if m:
            options = dict(o.split("=", 1) for o in (m.group(1) or "").split() if "=" in o)
            entries.append((m.group(2), m.group(3), options.get("signed-by", "")))
# The release itself, not its updates or security suites, on a Debian archive.
for uri, suite, signed in entries:
    if suite == codename and "debian" in uri:
        keyring = signed if signed.startswith("/") else "/usr/share/keyrings/debian-archive-keyring.gpg"
        print(uri, suite, keyring)
        sys.exit(0)
sys.exit(1)
EOF
}

if ! line=$(archive_of_machine); then
  echo "debian-sources: no Debian archive for $(. /etc/os-release && echo "$VERSION_CODENAME") in /etc/apt" >&2
  exit 1
fi
read -r uri suite keyring <<<"$line"
apt="$dest/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$apt/preferences.d"
echo "deb-src [signed-by=$keyring] $uri $suite main" >"$apt/sources.list"
cat >"$apt/apt.conf" <<EOF
Dir::Etc::sourcelist "$apt/sources.list";
Dir::Etc::sourceparts "$apt/sources.list.d";
Dir::Etc::preferencesparts "$apt/preferences.d";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
EOF
echo "debian-sources: $* from $uri $suite"
apt-get -c "$apt/apt.conf" -qq update
rm -rf "$dest/src"
mkdir -p "$dest/src"
(cd "$dest/src" && apt-get -c "$apt/apt.conf" -qq source "$@" >/dev/null)
