#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, when any is missing.
# A no-op when everything is there; uses sudo only when not running as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libsdl2-dev libpulse-dev
  libtomlplusplus-dev libsndfile1-dev libebur128-dev libfftw3-dev libsoxr-dev
  pulseaudio pulseaudio-utils pipewire wireplumber pipewire-pulse sox graphviz hyperfine
  librsvg2-bin desktop-file-utils appstream man-db dpkg-dev file lintian
  playerctl dbus-bin
  qt6-base-dev qt6-wayland libgl-dev libasound2-dev xvfb xdotool
  libx11-dev libx11-xcb-dev libxcb1-dev libxss-dev x11-xserver-utils dbus-daemon
)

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
