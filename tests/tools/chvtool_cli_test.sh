#!/usr/bin/env bash
# The command line of chvtool: exit codes, messages on the right stream, and the files it
# writes. Usage: chvtool_cli_test.sh CHVTOOL SOUNDS_DIR FIXTURES_DIR
set -euo pipefail
tool=$1 sounds=$2 fixtures=$3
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

# graph: valid Graphviz, from a sound and from a recipe.
"$tool" graph "$sounds/cricket.chv" -o "$work/cricket.dot"
grep -q -- '-> r' "$work/cricket.dot" || fail "no edges in the graph"
if command -v dot > /dev/null; then
  dot -Tsvg "$work/cricket.dot" -o "$work/cricket.svg" || fail "dot refused the graph"
fi

# usage errors exit 2.
set +e
"$tool" frobnicate > /dev/null 2>&1; [[ $? -eq 2 ]] || fail "unknown command did not exit 2"
set -e
echo "chvtool command line: ok"
