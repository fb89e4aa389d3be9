#!/usr/bin/env bash
# The command line of chvtool: exit codes, messages on the right stream, and the files it
# writes. Usage: chvtool_cli_test.sh CHVTOOL SOUNDS_DIR FIXTURES_DIR MAKE_TEST_RECORDINGS
set -euo pipefail
tool=$1 sounds=$2 fixtures=$3 recordings=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# check: a shipped sound is clean; a file that is too new is one problem, exit 1.
"$tool" check "$sounds/cricket.chv" > "$work/out" || fail "check of cricket exited $?"
[[ ! -s $work/out ]] || fail "check of cricket printed: $(cat "$work/out")"
if "$tool" check "$fixtures/newer.chv" > "$work/out"; then fail "check of newer.chv exited 0"; fi
[[ $(wc -l < "$work/out") -eq 1 ]] || fail "check of newer.chv: $(cat "$work/out")"

# build: a bad recipe names the file and the line, exits 1 and writes nothing.
printf '[format]\nrate = 11025\nbits = 8\nchannels = 1\n[[sample]]\ngenerator = "drip"\n[[rule]]\nnextA = "nowhere"\n' > "$work/bad.toml"
if "$tool" build "$work/bad.toml" -o "$work/bad.chv" 2> "$work/err"; then fail "bad recipe built"; fi
grep -q "bad.toml:8:9: error: rule label \"nowhere\" does not exist" "$work/err" || fail "$(cat "$work/err")"
[[ ! -e $work/bad.chv ]] || fail "a failed build left a file"

# dump then build: the same bytes.
"$tool" dump "$sounds/frogs.chv" -d "$work"
[[ -f $work/frogs.toml && -f $work/frogs-s0.wav ]] || fail "dump wrote $(ls "$work")"
"$tool" build "$work/frogs.toml" -o "$work/frogs.chv"
cmp "$sounds/frogs.chv" "$work/frogs.chv" || fail "dump and build changed frogs.chv"

# nothing the author wrote is overwritten without --force: not the recipe by a dump into its
# folder, not the input by a build onto itself; the refusal names the file and writes nothing.
printf '# my comments\n' >> "$work/frogs.toml"
cp "$work/frogs.toml" "$work/frogs.toml.mine"
if "$tool" dump "$work/frogs.chv" -d "$work" 2> "$work/err"; then fail "dump overwrote the recipe"; fi
grep -q "frogs.toml: error: exists; not overwritten" "$work/err" || fail "dump said: $(cat "$work/err")"
cmp "$work/frogs.toml" "$work/frogs.toml.mine" || fail "a refused dump changed the recipe"
if "$tool" build "$work/frogs.toml" -o "$work/frogs.toml" 2> "$work/err"; then fail "build replaced its input"; fi
grep -q "frogs.toml: error: is the input" "$work/err" || fail "build said: $(cat "$work/err")"
cmp "$work/frogs.toml" "$work/frogs.toml.mine" || fail "a refused build changed the recipe"
"$tool" dump "$work/frogs.chv" -d "$work" --force || fail "dump --force refused"
"$tool" build "$work/frogs.toml" -o "$work/frogs.chv" --force || fail "build --force refused"
cmp "$sounds/frogs.chv" "$work/frogs.chv" || fail "dump --force and build --force changed frogs.chv"

# outputs are written through links (dump -d, build -o, graph -o; a link exists, so --force):
# the files the links name take the output, and the links stay links.
mkdir "$work/linked" "$work/real"
for f in frogs.toml frogs-s0.wav frogs.chv frogs.dot; do
  echo old > "$work/real/$f"
  ln -s "../real/$f" "$work/linked/$f"
done
"$tool" dump "$sounds/frogs.chv" -d "$work/linked" --force || fail "dump through links refused"
"$tool" build "$work/frogs.toml" -o "$work/linked/frogs.chv" --force || fail "build through a link refused"
"$tool" graph "$sounds/frogs.chv" -o "$work/linked/frogs.dot" --force || fail "graph through a link refused"
for f in frogs.toml frogs-s0.wav frogs.chv frogs.dot; do
  [[ -L $work/linked/$f ]] || fail "$f: the link was replaced"
done
cmp "$work/frogs.toml" "$work/real/frogs.toml" || fail "the recipe did not go through its link"
cmp "$work/frogs-s0.wav" "$work/real/frogs-s0.wav" || fail "the sample did not go through its link"
cmp "$sounds/frogs.chv" "$work/real/frogs.chv" || fail "the sound did not go through its link"
grep -q digraph "$work/real/frogs.dot" || fail "the graph did not go through its link"
[[ $(ls -A "$work/real" | wc -l) -eq 4 ]] || fail "left behind: $(ls -A "$work/real")"

# a file-size limit fails the write (exit 1, the reason said) instead of killing the tool, and
# leaves neither a partial file nor a temporary one.
mkdir "$work/small"
set +e
(ulimit -f 1; exec "$tool" dump "$sounds/frogs.chv" -d "$work/small") 2> "$work/err"; rc=$?
set -e
[[ $rc -eq 1 ]] || fail "dump under a file-size limit exited $rc"
grep -q "File too large" "$work/err" || fail "dump under a file-size limit said: $(cat "$work/err")"
[[ -z $(ls -A "$work/small" | grep -v '^frogs.toml$') ]] || fail "left behind: $(ls -A "$work/small")"

# a FIFO as an input is refused at once, not waited on.
mkfifo "$work/fifo.toml" "$work/fifo.chv"
if "$tool" build "$work/fifo.toml" -o "$work/x.chv" 2> "$work/err"; then fail "built from a FIFO"; fi
grep -q "not a regular file" "$work/err" || fail "build of a FIFO said: $(cat "$work/err")"
if "$tool" check "$work/fifo.chv" 2> "$work/err"; then fail "checked a FIFO"; fi
grep -q "not a regular file" "$work/err" || fail "check of a FIFO said: $(cat "$work/err")"

# a WAV sample is read only as far as the sound can keep it: a recording of 700 MB (sparse,
# so it costs no disk) builds within a 400 MB address-space limit; an absurd rate is refused
# with a message, not resampled for ages.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
wav8() {  # wav8 FILE RATE DATA_BYTES: an 8-bit mono WAV header, the data left sparse
  printf "RIFF$(le32 $((36 + $3)))WAVEfmt $(le32 16)\\x01\\x00\\x01\\x00$(le32 "$2")$(le32 "$2")\\x01\\x00\\x08\\x00data$(le32 "$3")" > "$1"
  truncate -s $((44 + $3)) "$1"
}
wav8 "$work/big.wav" 11025 700000000
wav8 "$work/slow.wav" 1 4000
for w in big slow; do
  printf '[format]\nrate = 11025\nbits = 8\nchannels = 1\n[[sample]]\nwav = "%s.wav"\n[[rule]]\nnextA = 0\n' "$w" > "$work/$w.toml"
done
# grep reads all of ldd's list: with -q it could stop early, and pipefail would then count
# ldd's SIGPIPE as no match.
if ldd "$tool" | grep libasan > /dev/null; then
  echo "chvtool command line: the address-space limit is not tried under AddressSanitizer"
else
  (ulimit -v 400000; exec "$tool" build "$work/big.toml" -o "$work/big.chv") 2> "$work/err" ||
    fail "a 700 MB WAV did not build within 400 MB: $(cat "$work/err")"
  [[ $(stat -c %s "$work/big.chv") -lt 20000 ]] || fail "big.chv is $(stat -c %s "$work/big.chv") bytes"
fi
set +e
"$tool" build "$work/slow.toml" -o "$work/slow.chv" 2> "$work/err"; rc=$?
set -e
[[ $rc -eq 1 ]] || fail "a 1 Hz WAV: exit $rc"
grep -q 'a rate of 1 Hz is outside 1000 to 768000 Hz' "$work/err" || fail "a 1 Hz WAV said: $(cat "$work/err")"

# graph: valid Graphviz, from a sound and from a recipe.
"$tool" graph "$sounds/cricket.chv" -o "$work/cricket.dot"
grep -q -- '-> r' "$work/cricket.dot" || fail "no edges in the graph"
if command -v dot > /dev/null; then
  dot -Tsvg "$work/cricket.dot" -o "$work/cricket.svg" || fail "dot refused the graph"
fi

# a sound given by name, not by a path, is found where the players find sounds: the current
# folder, the user's sound folder, the installed sounds (beside the tool's bin/), then
# $XDG_DATA_DIRS; each earlier folder hides a later one's sound of the same name. What was
# found is told by the samples a dump writes (frogs' and rain's differ from cricket's).
"$tool" dump "$sounds/rain.chv" -d "$work/rain"
"$tool" dump "$sounds/cricket.chv" -d "$work/cricket"
"$tool" dump "$sounds/frogs.chv" -d "$work/frogs"
mkdir -p "$work/home/.local/share/chirrava/sounds" "$work/system/chirrava/sounds"
cp "$sounds/rain.chv" "$work/system/chirrava/sounds/onlysystem.chv"
named() {  # named ARGS...: chvtool in $work/here with a home and system folders of its own
  (cd "$work/here" && env -u XDG_DATA_HOME HOME="$work/home" XDG_DATA_DIRS="$work/system" \
    "$tool" "$@")
}
while read -r name user here expect; do
  rm -rf "$work/here" "$work/home/.local/share/chirrava/sounds/cricket.chv"
  mkdir "$work/here"
  [[ $user == - ]] || cp "$sounds/$user.chv" "$work/home/.local/share/chirrava/sounds/cricket.chv"
  [[ $here == - ]] || cp "$sounds/$here.chv" "$work/here/cricket.chv"
  named dump "$name" -d out/of/sight 2> "$work/err" || fail "dump $name: $(cat "$work/err")"
  cmp "$work/here/out/of/sight/"*-s0.wav "$work/$expect/$expect-s0.wav" ||
    fail "dump $name (user's: $user, current folder's: $here) did not read $expect"
done << 'END'
cricket.chv - - cricket
cricket - - cricket
CRICKET.CHV - - cricket
cricket frogs - frogs
cricket.chv frogs rain rain
onlysystem - - rain
END
named check cricket > "$work/out" || fail "check of cricket by name exited $?"
named graph cricket -o graphs/cricket.dot || fail "graph of cricket by name exited $?"
grep -q -- '-> r' "$work/here/graphs/cricket.dot" || fail "graph by name wrote no edges"
# the recipe a dump by name wrote builds that sound again, into a folder the build makes.
named build out/of/sight/onlysystem.toml -o new/folder/rain.chv || fail "build into a new folder"
cmp "$work/here/new/folder/rain.chv" "$sounds/rain.chv" || fail "dump by name and build changed rain"
# a name found nowhere, and a path (which is never looked up), fail saying what was tried.
set +e
named check nowhere 2> "$work/err"; rc=$?
set -e
[[ $rc -eq 1 ]] || fail "check of a missing name exited $rc"
grep -q "^nowhere.chv: error: cannot read: not found in ., $work/home/.local/share/chirrava/sounds, .*, $work/system/chirrava/sounds$" \
  "$work/err" || fail "check of a missing name said: $(cat "$work/err")"
if named check ./onlysystem.chv 2> "$work/err"; then fail "a path was looked up"; fi
grep -q "^./onlysystem.chv: error: cannot read: " "$work/err" || fail "check of a path said: $(cat "$work/err")"

# usage errors exit 2.
set +e
"$tool" frobnicate > /dev/null 2>&1; [[ $? -eq 2 ]] || fail "unknown command did not exit 2"
set -e
# import: a recording becomes a sound that checks clean, and the recipe written beside it (its
# path to the recording relative to the recipe's folder) builds the same sound again.
mkdir -p "$work/rec" "$work/mine"
"$recordings" "$work/rec" 8 > /dev/null
"$tool" import "$work/rec/calls.ogg" -o "$work/calls.chv" --recipe "$work/mine/calls.toml" \
  > "$work/out" || fail "import of calls.ogg exited $?"
grep -q "calls.chv: events, " "$work/out" || fail "import said: $(cat "$work/out")"
grep -q '^wav = "../rec/calls.ogg"$' "$work/mine/calls.toml" || fail "the recipe names the recording: $(grep wav "$work/mine/calls.toml" | head -1)"
"$tool" check "$work/calls.chv" > "$work/out" || fail "check of the import exited $?"
[[ ! -s $work/out ]] || fail "check of the import printed: $(cat "$work/out")"
(cd / && "$tool" build "$work/mine/calls.toml" -o "$work/rebuilt.chv") || fail "the recipe did not build"
cmp "$work/calls.chv" "$work/rebuilt.chv" || fail "the recipe built another sound"
"$tool" import "$work/rec/drone.wav" --kind texture -o "$work/made/drone.chv" > "$work/out"
grep -q "drone.chv: texture, " "$work/out" || fail "import --kind texture said: $(cat "$work/out")"
# --progress: the share done rises from 0 to 1, the kind found comes before the sound is
# built, what was made after it, and the usual line last; the sound is the same.
"$tool" import "$work/rec/calls.ogg" -o "$work/progress.chv" --progress > "$work/out" ||
  fail "import --progress exited $?"
cmp "$work/calls.chv" "$work/progress.chv" || fail "import --progress made another sound"
awk '
  /^progress [0-9.]+ [a-z]/ { if ($2 < last || $2 > 1) bad = "the share went " last " -> " $2; last = $2; n++; next }
  /^found events calls [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+ calls a minute/ { if (n == 0 || last >= 0.86) bad = "found came at " last; found = NR; next }
  /^made events [0-9]+ [0-9]+ [0-9]+$/ { if (!found || last != 1) bad = "made came at " last; made = NR; next }
  /progress.chv: events, / { if (!made || NR != made + 1) bad = "the summary is not last"; summary = 1; next }
  { bad = "an unknown line: " $0 }
  END { if (bad == "" && (n < 3 || !summary)) bad = n " progress lines"; if (bad != "") { print bad; exit 1 } }
' "$work/out" || fail "import --progress said: $(cat "$work/out")"

# neither the sound nor the recipe is replaced without --force; with it, both are.
cp "$work/calls.chv" "$work/calls.chv.old"
cp "$work/mine/calls.toml" "$work/calls.toml.old"
if "$tool" import "$work/rec/calls.ogg" -o "$work/calls.chv" --recipe "$work/mine/calls.toml" \
  2> "$work/err"; then fail "import replaced its outputs"; fi
grep -q "calls.chv: error: exists; not overwritten" "$work/err" || fail "import said: $(cat "$work/err")"
grep -q "calls.toml: error: exists; not overwritten" "$work/err" || fail "import said: $(cat "$work/err")"
cmp "$work/calls.chv" "$work/calls.chv.old" && cmp "$work/mine/calls.toml" "$work/calls.toml.old" ||
  fail "a refused import changed a file"
if "$tool" import "$work/rec/calls.ogg" -o "$work/rec/calls.ogg" --force 2> "$work/err"; then
  fail "import replaced its recording"
fi
"$tool" import "$work/rec/calls.ogg" -o "$work/calls.chv" --recipe "$work/mine/calls.toml" \
  --force > /dev/null || fail "import --force refused"

# a file that is no recording: exit 2, the file and the reason, and nothing written.
printf 'not audio\n' > "$work/notes.wav"
set +e
"$tool" import "$work/notes.wav" -o "$work/notes.chv" --recipe "$work/gone/deeper/notes.toml" 2> "$work/err"
rc=$?
set -e
[[ $rc -eq 2 ]] || fail "import of a text file exited $rc"
grep -q "notes.wav: error: is not audio that can be read" "$work/err" || fail "import said: $(cat "$work/err")"
[[ ! -e $work/notes.chv && ! -e $work/gone ]] || fail "a refused import left a file or a folder"
set +e
"$tool" import "$work/rec/calls.ogg" -o "$work/x.chv" --kind birds > /dev/null 2>&1; rc=$?
set -e
[[ $rc -eq 2 ]] || fail "import --kind birds exited $rc"

echo "chvtool command line: ok"
