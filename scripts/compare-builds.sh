#!/usr/bin/env bash
# compare-builds.sh: shows that two builds behave byte for byte the same, for a change that
# should not change behaviour (moving code, renaming files, splitting a library).
#
#   scripts/compare-builds.sh [options] OLD_BUILD NEW_BUILD
#
#   OLD_BUILD, NEW_BUILD  build folders (build/<preset>, or a copy of one kept outside the tree)
#   --no-build      leave out `chvtool build`, recipe graphs and `chvtool generators`, for when
#                   the recipes' generators are meant to change
#   --no-desktop    leave out the desktop program's runs
#   --recipes DIR   the recipes to build (default: sounds/ of this checkout)
#   -j N            runs at a time on each side (default 8)
#   --keep          keep the work folder and say where it is
#
# Both builds get the same inputs, all made from OLD_BUILD: its .chv files (share/chirrava/sounds
# and fixtures/, the broken fixtures too), one small sound per kind of rule (its
# bin/make_fixtures; no shipped sound plays grains), the shipped sounds rebuilt by its chvtool
# to play every rule as grains and as excerpts, and damaged copies; besides them settings
# files and bad recipes written here, and the recipes of --recipes. Taking the sounds from the
# old build keeps a later, intended change to a recipe from hiding a change in the player.
#
# What runs (scripts/compare-builds-cases.sh, once per build):
#   trace     chirrava-play FILE --trace at six (tempo, volume, seed) triples for every sound,
#             fixture, kind and variant; damaged files; sounds by name through the search path
#   render    chirrava-play --render OUT.wav for every sound at two triples, every fixture, kind
#             and variant at one; rendering errors
#   settings  chirrava-play --settings FILE --trace with full, partial, hostile, foreign, empty,
#             binary and missing settings files, bare names, options over settings
#   usage     --help and usage errors of chirrava-play and chvtool
#   tool      chvtool dump (into a fresh folder), check and graph of every sound, fixture, kind
#             and damaged file; the never-replace rule of dump and graph -o
#   build     chvtool build of every recipe and of every dumped sound, bad recipes, the
#             never-replace rule, graph of every recipe, chvtool generators
#   desktop   bin/chirrava offscreen (QT_QPA_PLATFORM=offscreen, no session bus, private HOME,
#             XDG_CONFIG_HOME, XDG_RUNTIME_DIR, no sound server) from several chirrava.ini
#             variants, stopped by SIGTERM (SIGINT, SIGHUP once each) once it runs; a second copy;
#             --toggle; the settings folder from HOME
#   installed the names of the files installed beside the programs (bin/, lib/, share/), the
#             bytes of share/; with the build cases the installed sounds, and each traced by name
#
# What is compared: for every run, its exit status, standard output and standard error (the
# build folder written as @BUILD@), and every file it left in its private folder (the current
# folder, HOME, the settings and runtime folders), with names, types and modes, byte for byte.
# The two sides run one after the other in the same work folder, so every other path they print
# is the same. Each difference is one line ("DIFF case/file: what"); a summary ends the output.
# Exit status: 0 all identical, 1 something differs, 2 a usage error or a build that cannot run.
#
# Not covered: what needs a display or input (menus, dialogs, the Preferences pages and so the
# autostart entry, Save Settings As), live sound output, the session bus (tray, media keys).
set -u -o pipefail

Usage() {
  sed -n '2,/^set -u/{/^set -u/d;s/^# \{0,1\}//;p}' "$0"
}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
noBuild=0
noDesktop=0
keep=0
jobs=8
recipes=$here/../sounds
sides=()
while (($#)); do
  case $1 in
    --no-build) noBuild=1 ;;
    --no-desktop) noDesktop=1 ;;
    --keep) keep=1 ;;
    --recipes)
      (($# >= 2)) || { echo "compare-builds: --recipes needs a folder" >&2; exit 2; }
      recipes=$2
      shift
      ;;
    -j)
      [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "compare-builds: -j needs a count" >&2; exit 2; }
      jobs=$2
      shift
      ;;
    -h | --help) Usage; exit 0 ;;
    -*) echo "compare-builds: unknown option $1" >&2; exit 2 ;;
    *) sides+=("$1") ;;
  esac
  shift
done
if ((${#sides[@]} != 2)); then
  echo "usage: scripts/compare-builds.sh [options] OLD_BUILD NEW_BUILD (--help says more)" >&2
  exit 2
fi

# Absolute and physical: the programs print the folder they find themselves in.
old=$(cd "${sides[0]}" 2>/dev/null && pwd -P) || { echo "compare-builds: no folder ${sides[0]}" >&2; exit 2; }
new=$(cd "${sides[1]}" 2>/dev/null && pwd -P) || { echo "compare-builds: no folder ${sides[1]}" >&2; exit 2; }
need=(bin/chirrava-play bin/chvtool)
((noDesktop)) || need+=(bin/chirrava)
for b in "$old" "$new"; do
  for p in "${need[@]}"; do
    [[ -x $b/$p ]] || { echo "compare-builds: $b/$p is missing" >&2; exit 2; }
  done
done
for d in share/chirrava/sounds fixtures; do
  compgen -G "$old/$d/*.chv" >/dev/null ||
    { echo "compare-builds: no .chv files in $old/$d" >&2; exit 2; }
done
if ((!noBuild)); then
  if ! recipes=$(cd "$recipes" 2>/dev/null && pwd -P) || ! compgen -G "$recipes/*.toml" >/dev/null; then
    echo "compare-builds: no recipes (*.toml) in ${recipes}; give --recipes DIR or --no-build" >&2
    exit 2
  fi
fi

umask 022
export LC_ALL=C
start=$SECONDS
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-builds.XXXXXX") || exit 2
caseRunner=
Cleanup() {
  trap '' INT TERM HUP  # a second Ctrl+C must not leave the work folder behind
  # Only this script's own runs: each side's runner ends its programs when it is stopped.
  [[ -n $caseRunner ]] && kill -TERM "$caseRunner" 2>/dev/null && wait "$caseRunner" 2>/dev/null
  if ((keep)); then echo "compare-builds: work folder kept: $work" >&2; else rm -rf "$work"; fi
}
trap Cleanup EXIT
trap 'exit 130' INT TERM HUP

in=$work/in
run=$work/run
cases=$here/compare-builds-cases.sh
"$cases" inputs "$old" "$in" "$recipes" || { echo "compare-builds: cannot make the inputs" >&2; exit 2; }
(cd "$in" && find . -type f -exec md5sum {} + | sort -k2) >"$work/inputs.md5"

differences=0
Say() {
  printf '%s\n' "$*"
  differences=$((differences + 1))
}

# One side: every case against one build, into $work/out/NAME.
RunSide() {
  local name=$1 build=$2 t0=$SECONDS
  rm -rf "$run" && mkdir "$run" || return 1
  "$cases" run "$build" "$in" "$run" "$jobs" "$noBuild" "$noDesktop" &
  caseRunner=$!
  wait "$caseRunner"
  local rc=$?
  caseRunner=
  ((rc == 0)) || { echo "compare-builds: the runs against $build failed ($rc)" >&2; return 1; }
  # The build folder is the one path that differs between the sides.
  # shellcheck disable=SC2016  # perl reads the folder from its environment
  find "$run" -type f \( -name '*.stdout' -o -name '*.stderr' \) -print0 |
    BUILD=$build xargs -0 -r perl -pi -e 's/\Q$ENV{BUILD}\E/\@BUILD\@/g'
  mv "$run" "$work/out/$name"
  if ! (cd "$in" && find . -type f -exec md5sum {} + | sort -k2) | cmp -s - "$work/inputs.md5"; then
    Say "DIFF inputs: the $name build changed the input files"
    rm -rf "$in" && "$cases" inputs "$old" "$in" "$recipes"
  fi
  echo "compare-builds: $name build ran in $((SECONDS - t0)) s" >&2
}

mkdir -p "$work/out"
RunSide old "$old" || exit 2
RunSide new "$new" || exit 2

# Every entry with its type and mode, and the digest of every regular file, per side.
for s in old new; do
  (cd "$work/out/$s" && find . -mindepth 1 -printf '%P\t%y%m\n') >"$work/$s.list"
  (cd "$work/out/$s" && find . -type f -printf '%P\0' | xargs -0 -r md5sum) >"$work/$s.md5"
done
cut -f1 "$work/old.list" "$work/new.list" | sort -u >"$work/all.list"

# What differs: ONLY side path / TYPE path old new / CONTENT path. An entry missing on one
# side is named once, not with everything under it.
awk -F'\t' '
  FILENAME ~ /old\.list$/ { ot[$1] = $2; next }
  FILENAME ~ /new\.list$/ { nt[$1] = $2; next }
  FILENAME ~ /\.md5$/ {
    sum = substr($0, 1, 32); path = substr($0, 35)
    if (FILENAME ~ /old\.md5$/) om[path] = sum; else nm[path] = sum
    next
  }
  {
    p = $0; n++
    up = p
    while (sub(/\/[^\/]*$/, "", up)) if (up in gone) next
    if (!(p in ot) || !(p in nt)) {
      printf "ONLY\t%s\t%s\n", (p in ot) ? "old" : "new", p
      gone[p] = 1
    } else if (ot[p] != nt[p]) {
      printf "TYPE\t%s\t%s\t%s\n", p, ot[p], nt[p]
    } else if (substr(ot[p], 1, 1) == "f") {
      files++
      if (om[p] != nm[p]) printf "CONTENT\t%s\n", p
    }
  }
  END { printf "COUNT\t%d\t%d\n", n, files }
' "$work/old.list" "$work/new.list" "$work/old.md5" "$work/new.md5" "$work/all.list" >"$work/verdict"

Clip() {
  local s=$1
  ((${#s} > 100)) && s=${s:0:100}...
  printf '%s' "$s"
}

# Where two files part: sets at (the first differing byte, empty when one file is the start of
# the other), line (its line) and shorter (old or new, when one is the start of the other).
FirstDifference() {
  local out
  out=$(cmp "$1" "$2" 2>&1 | head -1)
  at='' line='' shorter=''
  if [[ $out =~ differ:\ (byte|char)\ ([0-9]+),\ line\ ([0-9]+) ]]; then
    at=${BASH_REMATCH[2]} line=${BASH_REMATCH[3]}
  elif [[ $out == *"EOF on $1"* ]]; then
    shorter=old
  else
    shorter=new
  fi
}

entries=0
filesCompared=0
while IFS=$'\t' read -r kind a b c; do
  case $kind in
    ONLY) Say "DIFF $b: only in the $a build's results" ;;
    TYPE) Say "DIFF $a: type and mode old $b, new $c" ;;
    COUNT) entries=$a; filesCompared=$b ;;
    CONTENT)
      o=$work/out/old/$a
      n=$work/out/new/$a
      FirstDifference "$o" "$n"
      case $a in
        *.status) Say "DIFF $a: exit status old $(<"$o"), new $(<"$n")" ;;
        *.stdout | *.stderr | *.log)
          if [[ -n $at ]]; then
            Say "DIFF $a: line $line: old '$(Clip "$(sed -n "${line}p" "$o")")'," \
              "new '$(Clip "$(sed -n "${line}p" "$n")")'"
          else
            longer=$n && [[ $shorter == new ]] && longer=$o
            short=$o && [[ $shorter == new ]] && short=$n
            lines=$(wc -l <"$short")
            next=$(Clip "$(sed -n "$((lines + 1))p" "$longer")")
            if ((lines == 0)); then
              Say "DIFF $a: empty on the $shorter build; the other's begins '$next'"
            else
              Say "DIFF $a: the $shorter build's ends after line $lines; the other goes on '$next'"
            fi
          fi
          ;;
        *)
          where="from byte $at"
          [[ -z $at ]] && where="the $shorter one is the start of the other"
          Say "DIFF $a: bytes differ, $where (old $(stat -c %s "$o") bytes, new $(stat -c %s "$n"))"
          ;;
      esac
      ;;
  esac
done <"$work/verdict"

caseCount=$(find "$work/out/old" -name 1.status | wc -l)
failedOld=$(find "$work/out/old" -name '*.status' -exec grep -L '^0$' {} + | wc -l)
echo "compare-builds: $caseCount cases, $filesCompared files compared byte for byte" \
  "($entries entries with type and mode); $failedOld runs end with a failure on the old build" \
  "(broken inputs, usage errors); $differences difference(s); $((SECONDS - start)) s"
if ((differences)); then
  echo "compare-builds: the builds differ" >&2
  exit 1
fi
echo "compare-builds: identical"
