#!/usr/bin/env bash
# Installs the packages that `make package` built the way a user would (apt-get install
# ./FILE...), runs the installed programs from /usr/bin, renders a sound from the installed
# sounds in an empty folder, asks the system's MIME database for the type of an installed
# sound, starts the installed desktop program on a headless Wayland compositor (weston) and ends
# it with SIGTERM, and removes the packages again. It changes the machine, so it runs only in CI
# (CI=true) or when asked (CHIRRAVA_DEB_INSTALL=1), as root, where apt-get and dpkg work.
#   deb_install_check.sh PACKAGE_DIR      (default build/package)
set -euo pipefail
dir=${1:-build/package}
packages=(chirrava chirrava-play chvtool)
if [[ ${CI:-} != true && ${CHIRRAVA_DEB_INSTALL:-} != 1 ]]; then
  echo "deb install check: skipped (runs in CI, or with CHIRRAVA_DEB_INSTALL=1)"
  exit 0
fi
if [[ $(id -u) -ne 0 ]] || ! command -v apt-get > /dev/null || ! dpkg --audit > /dev/null 2>&1; then
  echo "deb install check: skipped (needs root and a working apt-get)"
  exit 0
fi
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "ok installed"; then
    echo "deb install check: skipped (a $p package is installed already; not touching it)"
    exit 0
  fi
done
debs=()
for p in "${packages[@]}"; do
  found=("$dir/${p}"_*_*.deb)
  [[ -f ${found[0]} && ${#found[@]} -eq 1 ]] ||
    { echo "deb install check: expected one $p package in $dir, found: ${found[*]}" >&2; exit 1; }
  debs+=("$(realpath "${found[0]}")")
done
work=$(mktemp -d)
cleanup() {
  apt-get -o DPkg::Lock::Timeout=600 purge -y "${packages[@]}" > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "deb install check: $*" >&2; exit 1; }

export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${debs[@]}" > "$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install failed"; }
for program in chirrava-play chvtool; do
  env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$program" --version > "$work/version" ||
    fail "$program --version exited $?"
  grep -q "^$program (Chirrava) " "$work/version" || fail "$program --version: $(cat "$work/version")"
done
/usr/bin/chirrava-play --help > "$work/help" || fail "chirrava-play --help exited $?"
grep -q "^Usage: chirrava-play" "$work/help" || fail "chirrava-play --help: $(cat "$work/help")"
mkdir "$work/empty"
(cd "$work/empty" && HOME=$work/home XDG_CONFIG_HOME=$work/config \
  /usr/bin/chirrava-play rain --render "$work/rain.wav" --seconds 2 --seed 1) ||
  fail "the installed chirrava-play cannot render rain"
[[ -s $work/rain.wav ]] || fail "empty rendering"
/usr/bin/chvtool check /usr/share/chirrava/sounds/rain.chv > "$work/check" ||
  fail "chvtool check of the installed rain: $(cat "$work/check")"
# The packages leave the MIME database to shared-mime-info's trigger.
type=$(xdg-mime query filetype /usr/share/chirrava/sounds/cricket.chv)
[[ $type == audio/x-chirrava ]] || fail "the installed cricket.chv is of type '$type'"
# Native Wayland: the program must come up on the compositor's socket (Qt aborts at once when
# it cannot open the platform it is told to use), stay up, and end cleanly on SIGTERM.
command -v weston > /dev/null || fail "weston is missing (scripts/deps.sh installs it)"
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --socket=wayland-check \
  --idle-time=0 > "$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [[ -S $work/runtime/wayland-check ]] && break; sleep 0.1; done
[[ -S $work/runtime/wayland-check ]] || { cat "$work/weston.log"; fail "weston did not start"; }
env -u DISPLAY XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-check \
  QT_QPA_PLATFORM=wayland HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  /usr/bin/chirrava > "$work/wayland.log" 2>&1 &
chirrava_pid=$!
# The instance socket is made once Qt holds its connection to the compositor.
for _ in $(seq 100); do [[ -S $work/runtime/chirrava.socket ]] && break; sleep 0.1; done
sleep 1
if ! kill -0 "$chirrava_pid" 2> /dev/null || [[ ! -S $work/runtime/chirrava.socket ]]; then
  kill "$weston_pid" 2> /dev/null || true
  cat "$work/wayland.log"
  fail "the installed chirrava did not come up on Wayland"
fi
kill -TERM "$chirrava_pid"
status=0
wait "$chirrava_pid" || status=$?
kill "$weston_pid" 2> /dev/null || true
wait "$weston_pid" 2> /dev/null || true
[[ $status -eq 0 ]] || { cat "$work/wayland.log"; fail "chirrava on Wayland exited $status on SIGTERM"; }
echo "deb install check: ${packages[*]} installed with apt-get, the programs ran, removed again"
