#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, when any is missing.
# A no-op when everything is there; uses sudo only when not running as root.
# What the build itself needs is debian/control's Build-Depends, the one list of it (the
# package build checks it there); this file adds what the tests, the benchmarks, the fuzzers
# and the package checks use. A library the programs link belongs in Build-Depends.
#   deps.sh [--list]     --list prints the packages, one a line, and installs nothing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Build-Depends as package names: versions, architectures and build profiles dropped, the
# first of alternatives taken, and debhelper for debhelper-compat (a name debhelper provides).
build_depends() {
  awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
       on && /^[ \t]/ { print; next }
       { on = 0 }' "$root/debian/control" |
    tr ',' '\n' |
    sed -e 's/|.*//' -e 's/([^)]*)//g' -e 's/<[^>]*>//g' -e 's/\[[^]]*\]//g' -e 's/:[a-z]*//' \
      -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e 's/^debhelper-compat$/debhelper/' |
    grep -v '^$'
}

tools=(
  ninja-build g++ make build-essential dpkg-dev
  clang libclang-rt-14-dev libbenchmark-dev
  pulseaudio pulseaudio-utils pipewire wireplumber pipewire-pulse sox graphviz hyperfine
  desktop-file-utils appstream man-db file lintian shared-mime-info xdg-utils libfile-mimeinfo-perl
  python3
  playerctl dbus-bin dbus-daemon
  qt6-wayland weston xvfb xdotool x11-xserver-utils
  at-spi2-core python3-pyatspi
  qt6-translations-l10n
)
mapfile -t build < <(build_depends)
packages=("${build[@]}" "${tools[@]}")
if [[ ${1:-} == --list ]]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
