#!/usr/bin/env bash
# The cases of scripts/compare-builds.sh, which calls it; not meant to be run by hand.
#
#   compare-builds-cases.sh inputs OLD_BUILD IN RECIPES
#       writes the shared inputs into IN (a new folder)
#   compare-builds-cases.sh run BUILD IN RUN JOBS NO_BUILD NO_DESKTOP
#       runs every case against BUILD; case C's results go to RUN/C: for each step N its
#       N.status, N.stdout and N.stderr, and box/, the private folder the step ran in
#       (cwd/ its current folder, home/ its HOME, config/ and run/ for the desktop program).
#
# Every path a run sees is under IN or RUN, so both sides see the same ones. Every run is
# bounded: a step by `timeout`, the desktop program by the waits in DesktopRun.
set -u -o pipefail

# The triples every sound and fixture is traced at: tempo, volume, seed.
kTraceTriples=("50,100,1" "0,0,7" "127,127,65535" "100,50,12345" "25,75,3" "64,64,4294967295")
kRenderTriples=("50,100,1" "127,127,65535")
kTraceBuffers=24
kRenderSeconds=20
kStepTimeout=20   # seconds a chirrava-play or chvtool run may take
kStartPolls=200   # times 0.05 s: how long the desktop program may take to claim its socket
kSettlePolls=10   # times 0.05 s: how long it runs after that before the stop signal
kStopWait=5       # seconds it may take to end after the signal before it is killed
kDesktopLimit=60  # seconds a desktop run may take in all

# ---------------------------------------------------------------------------------------------
# Inputs

# The settings files, by name. Their values are chosen so that nothing depends on the clock:
# the timer runs only with a fixed length, never with start and stop times.
WriteSettingsFiles() {
  local d=$1
  cat >"$d/full.ini" <<'EOF'
[Version]
Version=1.0
[Setup]
Volume=100
Tempo=20
Sound=rain
Play On Start-up=1
Minimize On Start-up=1
TrayIcon=1
OnTop=1
[Timer]
Fixed Length CheckBox=1
Fixed Length=30
Random CheckBox=0
Random Play=10
Random Sleep=5
Time CheckBox=0
Time Start=22:00
Time Stop=06:30
Timer Enable=1
[ScreenSaver]
ScreenActive=1
ScreenInactive=2
[Desktop]
Start With Desktop=1
Fade Out On Timer Stop=1
EOF
  printf '[Setup]\nVolume=90\nSound=stream\n[Timer]\nRandom CheckBox=1\n' >"$d/partial.ini"
  printf '[Timer]\nTimer Enable=0\nRandom CheckBox=1\nRandom Play=45\nRandom Sleep=15\nTime CheckBox=1\nTime Start=23:15\nTime Stop=07:00\n' >"$d/timer.ini"
  printf '[Setup]\nVolume=128\nTempo=-1\nPlay On Start-up=7\nTrayIcon=-3\nOnTop=2\n[ScreenSaver]\nScreenActive=99\nScreenInactive=-4\n[Desktop]\nStart With Desktop=2\nFade Out On Timer Stop=-1\n[Timer]\nTimer Enable=5\n' >"$d/hostile-range.ini"
  printf '[Setup]\nVolume=abc\nTempo=12abc\nMinimize On Start-up=yes\n[Timer]\nFixed Length=not a number\nTime Start=25:99\nRandom CheckBox=0x1\n' >"$d/hostile-text.ini"
  printf '[Setup]\nVolume=65537\nTempo=4294967346\n[ScreenSaver]\nScreenActive=-32769\n[Timer]\nFixed Length=%s\nRandom Play=%s\n' \
    "$(printf '9%.0s' {1..300})" "$(printf 'x%.0s' {1..40})" >"$d/hostile-overflow.ini"
  printf '[Setup]\nVolume= 77 \nTempo=\t33\n' >"$d/hostile-space.ini"
  printf '[Setup]\nSound=nosuch\n' >"$d/sound-missing.ini"
  printf '[Setup]\nSound=../fixtures/simple\n' >"$d/sound-path.ini"
  printf '[Setup]\nSound=/nonexistent/rain\n' >"$d/sound-absolute.ini"
  printf '[Setup]\nSound=%s\n' "$(printf 'r%.0s' {1..300})" >"$d/sound-long.ini"
  printf '[Setup]\nSound=grillon-\xc3\xa9t\xc3\xa9\n' >"$d/sound-utf8.ini"
  printf '[Setup]\nSound=RAIN\n' >"$d/sound-case.ini"
  printf '[setup]\nvolume=10\n[Setup]\nVolume=20\nVolume=30\nTEMPO=5\nsound=surf\n' >"$d/dupes-case.ini"
  printf '\xef\xbb\xbf[Setup]\r\nVolume=33\r\nTempo=44\r\nSound=surf\r\n' >"$d/crlf-bom.ini"
  cat >"$d/foreign.ini" <<'EOF'
; a comment
# another comment

[Other]
Key=Value
a line without an equals sign
[Setup]
Colour=blue
 Volume = 60
Tempo=70
[Setup ]
Tempo=71
[Zeta]
Last=1
EOF
  printf 'Stray=1\n[Desktop]\nFade Out On Timer Stop=1' >>"$d/foreign.ini"  # no final newline
  : >"$d/empty.ini"
  printf '\x00\x01[Setup]\x00Volume=5\n\xff\xfe\nTempo=9\n' >"$d/binary.ini"
}

# Recipes that must fail, each in its own way; all but the first two are whole apart from
# their one fault.
WriteBadRecipes() {
  local d=$1
  local format=$'[format]\nrate = 22050\nbits = 8\nchannels = 1\n'
  local sample=$'[[sample]]\nname = "a"\ngenerator = "cricket"\n'
  local rule=$'[[rule]]\nlabel = "r"\nsampleNo = "a"\nnextA = "r"\npctA = 100\n'
  printf '[format\nrate = 22050\n' >"$d/syntax.toml"
  : >"$d/empty.toml"
  printf '%s' "$format" "${sample/cricket/no-such-generator}" "$rule" >"$d/generator.toml"
  printf '%s' "$format" "$sample" $'ms = 999999\n' "$rule" >"$d/range.toml"
  printf '%s' "$format" "$sample" $'bogus = 1\n' "$rule" >"$d/parameter.toml"
  printf '%s' "$format" $'[[sample]]\nname = "a"\nwav = "missing.wav"\n' "$rule" >"$d/wav.toml"
  printf '%s' "$sample" "$rule" >"$d/no-format.toml"
  printf '%s' "$format" "$sample" "${rule/nextA = \"r\"/nextA = \"elsewhere\"}" >"$d/next.toml"
  printf '%s' "$format" "$rule" >"$d/no-sample.toml"
}

# Writes one byte (hex) at an offset of a copy of a file.
Damaged() {
  local from=$1 to=$2 offset=$3 byte=$4
  cp "$from" "$to" && printf '%b' "\\x$byte" | dd of="$to" bs=1 seek="$offset" conv=notrunc status=none
}

# One small sound per kind of rule (grains, excerpts, levels, pan, pauses, loops, counters,
# transitions), made by the old build's fixture writer: no shipped sound plays grains, so
# without these a fault there would go unseen. Its fuzz seeds are sound files after one byte.
MakeKinds() {
  local old=$1 dir=$2 seeds f
  [[ -x $old/bin/make_fixtures ]] || {
    echo "compare-builds: $old/bin/make_fixtures is missing: no sound per kind of rule" >&2
    return 0
  }
  seeds=$(mktemp -d "$dir/.seeds.XXXXXX") || return 1
  "$old/bin/make_fixtures" --fuzz-seeds "$seeds" || return 1
  for f in "$seeds"/kind-*.chv; do
    [[ -f $f ]] && tail -c +2 "$f" >"$dir/${f##*/}"
  done
  rm -rf "$seeds"
}

# The shipped sounds with real samples played as grains, and as excerpts, by every rule: the
# old build's chvtool writes each back as a recipe, the rules are changed, and it builds the
# result. A sound whose samples are too short for that is left out.
MakeVariants() {
  local old=$1 in=$2 f name kind tmp
  tmp=$(mktemp -d "$in/.variants.XXXXXX") || return 1
  for f in "$in"/sounds/*.chv; do
    name=$(basename "$f" .chv)
    mkdir "$tmp/$name" || return 1
    "$old/bin/chvtool" dump "$f" -d "$tmp/$name" 2>/dev/null || continue
    for kind in grains excerpts; do
      local add='grainLen = 3'
      [[ $kind == excerpts ]] && add='excerpt = 1'
      sed -e '/^grainLen = /d' -e '/^excerpt = /d' -e "/^\[\[rule\]\]/a $add" \
        "$tmp/$name/$name.toml" >"$tmp/$name/$kind.toml"
      "$old/bin/chvtool" build "$tmp/$name/$kind.toml" -o "$in/variants/$name-$kind.chv" \
        >/dev/null 2>&1 || rm -f "$in/variants/$name-$kind.chv"
    done
  done
  rm -rf "$tmp"
}

MakeInputs() {
  local old=$1 in=$2 recipes=$3 f
  mkdir -p "$in"/{sounds,fixtures,kinds,variants,broken,ini,recipes,bad-recipes} \
    "$in"/{data/chirrava/sounds,no-data-dirs} || return 1
  cp "$old"/share/chirrava/sounds/*.chv "$in/sounds/" && cp "$old"/fixtures/*.chv "$in/fixtures/" ||
    return 1
  # Sounds by name are found here, before the build's own installed sounds.
  for f in "$in"/sounds/*.chv "$in"/fixtures/*.chv; do
    [[ -e $in/data/chirrava/sounds/${f##*/} ]] || cp "$f" "$in/data/chirrava/sounds/" || return 1
  done
  if [[ -n $recipes ]] && compgen -G "$recipes/*.toml" >/dev/null; then
    cp "$recipes"/*.toml "$in/recipes/" || return 1
  fi
  MakeKinds "$old" "$in/kinds" || return 1
  MakeVariants "$old" "$in" || return 1
  WriteSettingsFiles "$in/ini"
  WriteBadRecipes "$in/bad-recipes"

  local b=$in/broken sound
  local -a all=("$in"/sounds/*.chv)
  sound=${all[0]}
  : >"$b/empty.chv"
  printf 'this is not a sound\n' >"$b/text.chv"
  mkdir "$b/folder.chv"
  for f in "$sound" "$in/fixtures/simple.chv"; do
    [[ -f $f ]] || continue
    local name size n
    name=$(basename "$f" .chv)
    size=$(stat -c %s "$f")
    for n in 4 16 64 $((size / 2)) $((size - 1)); do
      head -c "$n" "$f" >"$b/cut-$name-$n.chv"
    done
  done
  if [[ -f $in/fixtures/simple.chv ]]; then
    for f in 0 4 8 12 16 20 24 32 48 64; do
      Damaged "$in/fixtures/simple.chv" "$b/byte-simple-$f.chv" "$f" ff || return 1
    done
  fi
}

# ---------------------------------------------------------------------------------------------
# Running

# NewCase NAME: the case's folder, in C.
NewCase() {
  C=$run/$1
  mkdir -p "$C/box/cwd" "$C/box/home"
}

# Waits until fewer than $jobs runs are going.
Pool() {
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
}

# Step CASE N PROG ARG...: one bounded run of bin/PROG in the case's folder.
Step() {
  local c=$1 n=$2 prog=$3
  shift 3
  (cd "$c/box/cwd" && exec env -i "${baseEnv[@]}" HOME="$c/box/home" XDG_DATA_HOME="$dataHome" \
    timeout -k 2 "$kStepTimeout" "$build/bin/$prog" "$@") </dev/null >"$c/$n.stdout" 2>"$c/$n.stderr"
  echo $? >"$c/$n.status"
}

# True once the runs are being stopped (StopRuns).
Stopping() {
  [[ -e $run/.stop ]]
}

# Steps CASE PROG ARG... [:: PROG ARG...]...: the steps one after the other, in the background.
# A stop of the runs ends them between two steps; each step is bounded by its timeout.
Steps() {
  local c=$1
  shift
  Pool
  (
    trap '' TERM
    n=0
    while (($#)) && ! Stopping; do
      argv=()
      while (($#)) && [[ $1 != :: ]]; do argv+=("$1"); shift; done
      (($#)) && shift
      n=$((n + 1))
      Step "$c" "$n" "${argv[@]}"
    done
  ) &
}

# AddCase NAME PROG ARG... [:: ...]: a fresh case of one or more steps.
AddCase() {
  NewCase "$1"
  shift
  Steps "$C" "$@"
}

# True when the process has ended (a zombie counts: it is still ours to reap).
Ended() {
  local state
  read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" || return 0
  [[ -z $state || $state == Z ]]
}

# DesktopRun CASE SIGNAL MODE: starts bin/chirrava, waits until it has claimed its socket and a
# little more, sends SIGNAL and waits for its end. MODE: plain, second (a second copy runs
# meanwhile), toggle (--toggle), home-config (no XDG_CONFIG_HOME: the settings go to HOME).
# The program runs under `timeout`, which passes the signal on and kills it kStopWait seconds
# later if it is still there; a stop of the runs sends the signal at once.
DesktopRun() {
  local c=$1 sig=$2 mode=$3 box=$1/box i pid status
  trap '' TERM
  local -a env=("${baseEnv[@]}" HOME="$box/home" XDG_RUNTIME_DIR="$box/run"
    XDG_DATA_HOME="$in/data" QT_QPA_PLATFORM=offscreen
    CHIRRAVA_AUDIO=pulse PULSE_SERVER="unix:$box/no-sound-server")
  [[ $mode == home-config ]] || env+=(XDG_CONFIG_HOME="$box/config")
  local -a args=()
  [[ $mode == toggle ]] && args=(--toggle)
  # The default actions back: a background job starts with SIGINT ignored, and an ignored
  # signal never reaches the program's signal descriptor.
  (cd "$box/cwd" && exec env -i --default-signal "${env[@]}" \
    timeout -k "$kStopWait" "$kDesktopLimit" "$build/bin/chirrava" "${args[@]}") \
    </dev/null >"$c/1.stdout" 2>"$c/1.stderr" &
  pid=$!
  for ((i = 0; i < kStartPolls; i++)); do
    [[ -S $box/run/chirrava.socket ]] || Ended "$pid" || Stopping && break
    sleep 0.05
  done
  if [[ -S $box/run/chirrava.socket ]]; then
    echo "running" >"$c/desktop.log"
    for ((i = 0; i < kSettlePolls; i++)); do
      Stopping && break
      sleep 0.05
    done
  elif Ended "$pid"; then
    echo "ended before it claimed its socket" >"$c/desktop.log"
  else
    echo "no socket after $((kStartPolls / 20)) s" >"$c/desktop.log"
  fi
  if [[ $mode == second ]] && ! Stopping; then
    (cd "$box/cwd" && exec env -i "${env[@]}" timeout -k 2 "$kStepTimeout" "$build/bin/chirrava") \
      </dev/null >"$c/2.stdout" 2>"$c/2.stderr"
    echo $? >"$c/2.status"
    # The first copy answers the second one's request before the signal comes.
    for ((i = 0; i < kSettlePolls; i++)); do
      Stopping && break
      sleep 0.05
    done
  fi
  Ended "$pid" || kill -s "$sig" "$pid"
  { wait "$pid"; } 2>/dev/null  # without the shell's note on a killed job
  status=$?
  echo "$status" >"$c/1.status"
  if ((status == 128 + 9)); then
    echo "still running $kStopWait s after SIG$sig: killed" >>"$c/desktop.log"
  else
    echo "ended after SIG$sig" >>"$c/desktop.log"
  fi
}

# DesktopCase NAME SETTINGS SIGNAL [MODE]: SETTINGS is a file of IN/ini without .ini, or none.
DesktopCase() {
  local name=$1 ini=$2 sig=$3 mode=${4:-plain}
  NewCase "desktop/$name"
  local cfg=$C/box/config
  mkdir -m 700 "$C/box/run"
  [[ $mode == home-config ]] && cfg=$C/box/home/.config
  if [[ $ini != none ]]; then
    mkdir -p "$cfg/chirrava" && cp "$in/ini/$ini.ini" "$cfg/chirrava/chirrava.ini"
  fi
  Pool
  DesktopRun "$C" "$sig" "$mode" &
}

# ---------------------------------------------------------------------------------------------
# The cases

DesktopCases() {
  local ini
  # A sound that cannot be loaded at the start is in sound-missing only: its message box keeps
  # the program up after the signal until it is killed, which costs the whole stop wait.
  for ini in none empty full partial timer hostile-range hostile-text hostile-overflow \
    hostile-space dupes-case crlf-bom foreign binary sound-missing; do
    DesktopCase "ini-$ini" "$ini" TERM
  done
  DesktopCase sigint-full full INT
  DesktopCase sighup-full full HUP
  DesktopCase second-copy partial TERM second
  DesktopCase toggle none TERM toggle
  DesktopCase home-config partial TERM home-config
}

TraceCases() {
  local f kind name triple t v s
  for kind in sounds fixtures kinds variants; do
    for f in "$in/$kind"/*.chv; do
      [[ -f $f ]] || continue
      name=$(basename "$f")
      for triple in "${kTraceTriples[@]}"; do
        IFS=, read -r t v s <<<"$triple"
        AddCase "trace/$kind-$name@$triple" chirrava-play "$f" --trace --buffers "$kTraceBuffers" \
          --tempo "$t" --volume "$v" --seed "$s"
      done
    done
  done
  for f in "$in"/broken/*.chv "$in/broken/absent.chv"; do
    AddCase "trace/broken-$(basename "$f")" chirrava-play "$f" --trace --buffers 4 --seed 1
  done
  # By name, through the search path: IN/data before the build's installed sounds.
  for f in "$in"/data/chirrava/sounds/*.chv; do
    name=$(basename "$f" .chv)
    AddCase "trace/name-$name" chirrava-play "$name" --trace --buffers 8 --seed 1
  done
  AddCase trace/name-nosuch chirrava-play nosuch --trace --buffers 4 --seed 1
  AddCase trace/name-with-extension chirrava-play rain.chv --trace --buffers 4 --seed 1
  AddCase trace/name-relative-path chirrava-play ./rain.chv --trace --buffers 4 --seed 1
  AddCase trace/default-sound chirrava-play --trace --buffers 8 --seed 1
  NewCase trace/name-in-current-folder
  local -a all=("$in"/sounds/*.chv)
  cp "${all[0]}" "$C/box/cwd/mine.chv"
  Steps "$C" chirrava-play mine --trace --buffers 8 --seed 1
  # Only the low 16 bits of the seed count.
  AddCase trace/seed-wraps chirrava-play "$in/fixtures/simple.chv" --trace --buffers 8 --seed 65537
  AddCase trace/one-buffer chirrava-play "$in/fixtures/simple.chv" --trace --buffers 1 --seed 1
  AddCase trace/default-buffers chirrava-play "$in/fixtures/simple.chv" --trace --seed 1
}

RenderCases() {
  local f name triple t v s
  for f in "$in"/sounds/*.chv; do
    name=$(basename "$f")
    for triple in "${kRenderTriples[@]}"; do
      IFS=, read -r t v s <<<"$triple"
      AddCase "render/$name@$triple" chirrava-play "$f" --render out.wav --seconds "$kRenderSeconds" \
        --tempo "$t" --volume "$v" --seed "$s"
    done
  done
  for f in "$in"/fixtures/*.chv "$in"/kinds/*.chv "$in"/variants/*.chv; do
    [[ -f $f ]] || continue
    AddCase "render/$(basename "$(dirname "$f")")-$(basename "$f")" chirrava-play "$f" \
      --render out.wav --seconds 5 --seed 3
  done
  f=$in/fixtures/simple.chv
  AddCase render/short chirrava-play "$f" --render out.wav --seconds 0.5 --seed 1
  AddCase render/tiny chirrava-play "$f" --render out.wav --seconds 0.001 --seed 1
  AddCase render/by-name chirrava-play stream --render out.wav --seconds 3 --seed 1
  AddCase render/no-folder chirrava-play "$f" --render missing/out.wav --seconds 1 --seed 1
  AddCase render/too-long chirrava-play "$f" --render out.wav --seconds 1000000 --seed 1
  AddCase render/broken chirrava-play "$in/broken/text.chv" --render out.wav --seconds 1 --seed 1
  NewCase render/over-a-file
  printf 'an older file\n' >"$C/box/cwd/out.wav"
  Steps "$C" chirrava-play "$f" --render out.wav --seconds 1 --seed 1
  NewCase render/onto-a-folder
  mkdir "$C/box/cwd/out.wav"
  Steps "$C" chirrava-play "$f" --render out.wav --seconds 1 --seed 1
}

SettingsCases() {
  local f name
  for f in "$in"/ini/*.ini; do
    name=$(basename "$f" .ini)
    AddCase "settings/$name" chirrava-play --settings "$f" --trace --buffers 8 --seed 1
  done
  AddCase settings/missing-file chirrava-play --settings "$in/ini/absent.ini" --trace --buffers 4 --seed 1
  AddCase settings/a-folder chirrava-play --settings "$in/ini" --trace --buffers 4 --seed 1
  AddCase settings/bare-name-missing chirrava-play --settings absent.ini --trace --buffers 4 --seed 1
  NewCase settings/bare-name
  mkdir -p "$C/box/home/.config/chirrava" && cp "$in/ini/partial.ini" "$C/box/home/.config/chirrava/mine.ini"
  Steps "$C" chirrava-play --settings mine.ini --trace --buffers 8 --seed 1 :: \
    chirrava-play --settings mine --trace --buffers 8 --seed 1
  AddCase settings/options-win chirrava-play --settings "$in/ini/full.ini" --tempo 10 --volume 20 stream \
    --trace --buffers 8 --seed 1
  AddCase settings/render chirrava-play --settings "$in/ini/full.ini" --render out.wav --seconds 3 --seed 9
}

# A case name from arguments: the inputs' folder left out, the rest made safe for a file name.
ArgsLabel() {
  local label=${1//"$in/"/}
  label=${label//|/ }
  [[ -z $label ]] && label="no arguments"
  printf '%s' "$label" | tr -c 'A-Za-z0-9._,=+-' '_'
}

UsageCases() {
  local entry
  local -a argv
  # One case an entry, the arguments separated by |.
  local play=(
    "--help" "-h" "--tempo|128" "--tempo|-1" "--tempo|abc" "--tempo" "--volume|99999999999999999999"
    "--volume|1.5" "--seed|4294967296" "--seed|-1" "--buffers|0" "--buffers|x" "--seconds|5"
    "--render|a.wav|--trace" "rain|stream" "|--trace" "--bogus" "-x" "--render|a.wav|--seconds|0"
    "--render|a.wav|--seconds|nan" "--render|a.wav|--seconds|inf" "--render|a.wav|--seconds|1e7"
    "--render" "--settings" "--help|--bogus" "--bogus|--help" "--trace|--buffers|1|--help"
  )
  for entry in "${play[@]}"; do
    IFS='|' read -ra argv <<<"$entry"
    AddCase "usage/play-$(ArgsLabel "$entry")" chirrava-play "${argv[@]}"
  done
  local tool=(
    "" "--help" "-h" "help" "frobnicate" "dump" "check" "graph" "build" "build|$in/recipes/x.toml"
    "check|--bogus|$in/fixtures/simple.chv" "check|$in/fixtures/simple.chv|$in/fixtures/loops.chv"
    "dump|$in/fixtures/simple.chv|-d" "graph|$in/fixtures/simple.chv|-o"
    "check|-d|x|$in/fixtures/simple.chv" "check|$in/fixtures/absent.chv"
    "graph|$in/fixtures/absent.chv" "dump|$in/fixtures/absent.chv" "generators|extra"
  )
  for entry in "${tool[@]}"; do
    IFS='|' read -ra argv <<<"$entry"
    AddCase "usage/tool-$(ArgsLabel "$entry")" chvtool "${argv[@]}"
  done
}

ToolCases() {
  local f kind name
  for kind in sounds fixtures kinds broken; do
    for f in "$in/$kind"/*.chv; do
      [[ -f $f ]] || continue
      name=$kind-$(basename "$f")
      NewCase "tool/dump-$name"
      mkdir "$C/box/cwd/d"
      Steps "$C" chvtool dump "$f" -d d
      AddCase "tool/check-$name" chvtool check "$f"
      AddCase "tool/graph-$name" chvtool graph "$f"
    done
  done
  f=$in/fixtures/simple.chv
  NewCase tool/dump-again
  mkdir "$C/box/cwd/d"
  Steps "$C" chvtool dump "$f" -d d :: chvtool dump "$f" -d d :: chvtool dump "$f" -d d --force
  AddCase tool/dump-no-folder chvtool dump "$f" -d missing
  AddCase tool/dump-here chvtool dump "$f"
  NewCase tool/dump-onto-input
  cp "$f" "$C/box/cwd/simple.chv"
  Steps "$C" chvtool dump simple.chv :: chvtool dump simple.chv --force
  AddCase tool/graph-file chvtool graph "$f" -o g.dot :: chvtool graph "$f" -o g.dot :: \
    chvtool graph "$f" -o g.dot --force
  AddCase tool/graph-no-folder chvtool graph "$f" -o missing/g.dot
  AddCase tool/check-folder chvtool check "$in/broken/folder.chv"
}

BuildCases() {
  local f name
  for f in "$in"/recipes/*.toml; do
    [[ -f $f ]] || continue
    name=$(basename "$f" .toml)
    AddCase "build/recipe-$name" chvtool build "$f" -o "$name.chv"
    AddCase "build/graph-$name" chvtool graph "$f"
  done
  for f in "$in"/sounds/*.chv "$in"/fixtures/*.chv; do
    name=$(basename "$f" .chv)
    NewCase "build/dumped-$(basename "$(dirname "$f")")-$name"
    mkdir "$C/box/cwd/d"
    Steps "$C" chvtool dump "$f" -d d :: chvtool build "d/$name.toml" -o "$name.chv"
  done
  for f in "$in"/bad-recipes/*.toml; do
    name=$(basename "$f" .toml)
    AddCase "build/bad-$name" chvtool build "$f" -o out.chv
    AddCase "build/bad-graph-$name" chvtool graph "$f"
  done
  local -a all=("$in"/recipes/*.toml)
  f=${all[0]}
  if [[ -f $f ]]; then
    AddCase build/again chvtool build "$f" -o out.chv :: chvtool build "$f" -o out.chv :: \
      chvtool build "$f" -o out.chv --force
    AddCase build/no-folder chvtool build "$f" -o missing/out.chv
    NewCase build/onto-input
    cp "$f" "$C/box/cwd/r.toml"
    Steps "$C" chvtool build r.toml -o r.toml
  fi
  AddCase build/generators chvtool generators
}

# What the build installs beside its programs: the list of files always, and their bytes,
# except for the sounds, which change with their recipes and so belong to the build cases.
InstalledCases() {
  local sounds=$1 name
  NewCase installed/files
  (cd "$build" && find bin/chirrava bin/chirrava-play bin/chvtool lib share \
    \( -type f -o -type l \) -printf '%p %y %m\n' | sort) >"$C/1.stdout" 2>"$C/1.stderr"
  echo $? >"$C/1.status"
  NewCase installed/share
  cp -r "$build/share/." "$C/box/cwd/" 2>"$C/1.stderr" >"$C/1.stdout"
  echo $? >"$C/1.status"
  rm -rf "$C/box/cwd/chirrava/sounds"
  ((sounds)) || return 0
  NewCase installed/sounds
  cp -r "$build/share/chirrava/sounds/." "$C/box/cwd/" 2>"$C/1.stderr" >"$C/1.stdout"
  echo $? >"$C/1.status"
  # By name with nothing before the installed sounds on the search path.
  dataHome=$in/no-data-dirs
  for name in "$in"/sounds/*.chv; do
    name=$(basename "$name" .chv)
    AddCase "installed/trace-$name" chirrava-play "$name" --trace --buffers 8 --seed 1
  done
  dataHome=$in/data
}

# Stopped, it has its runs stop (they look for the file .stop) and waits for them.
StopRuns() {
  trap '' TERM INT
  : >"$run/.stop"
  wait
  exit 1
}

RunAll() {
  build=$1 in=$2 run=$3 jobs=$4
  local noBuild=$5 noDesktop=$6
  baseEnv=(PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
    XDG_DATA_DIRS="$in/no-data-dirs")
  dataHome=$in/data  # where sounds named without a path are found first
  trap StopRuns TERM INT
  # The slow ones first, so that the quick ones fill the time they wait.
  ((noDesktop)) || DesktopCases
  TraceCases
  RenderCases
  SettingsCases
  UsageCases
  ToolCases
  ((noBuild)) || BuildCases
  InstalledCases $((!noBuild))
  wait
}

case ${1:-} in
  inputs) shift; MakeInputs "$@" ;;
  run) shift; RunAll "$@" ;;
  *) echo "usage: compare-builds-cases.sh inputs|run ... (called by compare-builds.sh)" >&2; exit 2 ;;
esac
