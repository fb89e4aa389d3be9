#!/usr/bin/env bash
# Installs the .deb that `make package` built the way a user would (apt-get install ./FILE),
# runs the installed chirrava-play from /usr/bin, renders a sound from the installed sounds in
# an empty folder, and removes the package again. It changes the machine, so it runs only in
# CI (CI=true) or when asked (CHIRRAVA_DEB_INSTALL=1), as root, where apt-get and dpkg work.
#   deb_install_check.sh BUILD_DIR
set -euo pipefail
build=${1:-build/default}
if [[ ${CI:-} != true && ${CHIRRAVA_DEB_INSTALL:-} != 1 ]]; then
  echo "deb install check: skipped (runs in CI, or with CHIRRAVA_DEB_INSTALL=1)"
  exit 0
fi
if [[ $(id -u) -ne 0 ]] || ! command -v apt-get > /dev/null || ! dpkg --audit > /dev/null 2>&1; then
  echo "deb install check: skipped (needs root and a working apt-get)"
  exit 0
fi
if dpkg-query -W -f='${Status}' chirrava 2> /dev/null | grep -q "ok installed"; then
  echo "deb install check: skipped (a chirrava package is installed already; not touching it)"
  exit 0
fi
debs=("$build"/chirrava_*.deb)
[[ -f ${debs[0]} && ${#debs[@]} -eq 1 ]] || { echo "deb install check: expected one package in $build, found: ${debs[*]}" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
work=$(mktemp -d)
cleanup() {
  apt-get -o DPkg::Lock::Timeout=600 purge -y chirrava > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "$deb" > "$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; echo "deb install check: apt-get install failed" >&2; exit 1; }
/usr/bin/chirrava-play --help > "$work/help" ||
  { echo "deb install check: chirrava-play --help exited $?" >&2; exit 1; }
grep -q "^Usage: chirrava-play" "$work/help" || { cat "$work/help"; exit 1; }
mkdir "$work/empty"
(cd "$work/empty" && HOME=$work/home XDG_CONFIG_HOME=$work/config \
  /usr/bin/chirrava-play rain --render "$work/rain.wav" --seconds 2 --seed 1) ||
  { echo "deb install check: the installed chirrava-play cannot render rain" >&2; exit 1; }
[[ -s $work/rain.wav ]] || { echo "deb install check: empty rendering" >&2; exit 1; }
echo "deb install check: $(basename "$deb") installed with apt-get, chirrava-play ran, removed again"
