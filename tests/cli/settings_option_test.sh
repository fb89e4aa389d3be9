#!/usr/bin/env bash
# chirrava-play --settings FILE: Volume, Tempo and Sound come from the file by the settings'
# reading rules, and --volume, --tempo and a SOUND argument win over it. Each run's trace is
# compared with the trace of the same values given as options.
#   settings_option_test.sh CHIRRAVA_PLAY FIXTURES_DIR
set -euo pipefail
play=$1
fixtures=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/chirrava-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$fixtures/chirp.chv" "$fixtures/simple.chv" .
export XDG_CONFIG_HOME=$work/config

trace() { "$play" --trace --buffers 6 --seed 3 "$@" 2>/dev/null; }
failed=0
same() {  # same NAME "ARGS A" "ARGS B"
  local a b
  a=$(eval trace "$2") || { echo "FAIL $1: chirrava-play $2 failed"; failed=1; return; }
  b=$(eval trace "$3") || { echo "FAIL $1: chirrava-play $3 failed"; failed=1; return; }
  if [[ $a != "$b" ]]; then echo "FAIL $1: '$2' and '$3' differ"; failed=1; fi
}

printf '; mine\r\n[setup]\r\nVOLUME=100\r\nTempo = 90\r\nSound=chirp\r\n' > s.ini
printf '[Setup]\nVolume=200\nTempo=-5\nSound=chirp\n' > out_of_range.ini
printf '[Setup]\nSound=./chirp.chv\n' > path_sound.ini
mkdir -p config/chirrava
cp s.ini config/chirrava/Chirrava.INI

if [[ $(trace chirp --volume 100 --tempo 90) == $(trace chirp) ]]; then
  echo "FAIL: volume and tempo do not show in the trace; the comparisons below prove nothing"
  exit 1
fi
same "values from the file" "--settings ./s.ini" "chirp --volume 100 --tempo 90"
same "options win" "--settings ./s.ini --volume 10 --tempo 20" "chirp --volume 10 --tempo 20"
same "SOUND wins" "--settings ./s.ini simple" "simple --volume 100 --tempo 90"
same "out of range becomes 50" "--settings ./out_of_range.ini" "chirp --volume 50 --tempo 50"
same "bare name in the profile folder, any case" "--settings chirrava.ini" \
  "chirp --volume 100 --tempo 90"
same "missing file gives the defaults" "--settings ./absent.ini chirp" "chirp"
# The file's layers that are on play under its sound; one that is not there is skipped (its
# message on standard error); a sound on the command line replaces the file's whole mix.
printf '[Setup]\nSound=chirp\n[Desktop]\nLayer 1 On=1\nLayer 1 Sound=simple\nLayer 1 Volume=40\nLayer 2 On=0\nLayer 2 Sound=chirp\nLayer 3 On=1\nLayer 3 Sound=absent\n' > mix.ini
same "the file's layers" "--settings ./mix.ini" "chirp simple@40"
same "a sound replaces the file's mix" "--settings ./mix.ini chirp" "chirp"
if trace --settings ./path_sound.ini > /dev/null; then
  echo "FAIL: a path as the settings' sound was opened"
  failed=1
fi
# A sound name too long for its field is refused as on the command line, not cut to the name
# of another sound (one is there under its first 39 characters).
long=$(printf 'n%.0s' {1..45})
cp chirp.chv "${long:0:39}.chv"
printf '[Setup]\nSound=%s\n' "$long" > long_sound.ini
if said=$("$play" --settings ./long_sound.ini --trace --buffers 1 2>&1 > /dev/null); then
  echo "FAIL: a sound name of 45 characters from the settings file was played"
  failed=1
elif [[ $said != *"$long.chv: a sound name has at most 39 characters"* ]]; then
  echo "FAIL: a sound name of 45 characters was refused with: $said"
  failed=1
fi
exit $failed
