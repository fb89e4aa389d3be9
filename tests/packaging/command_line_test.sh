#!/usr/bin/env bash
# --help and --version of the programs, with neither an X nor a Wayland display: each exits 0
# and prints on standard output only, --version names the program and the project's version
# and the licence; and each program's manual page lists exactly the options its --help does.
#   command_line_test.sh BIN_DIR MAN_DIR VERSION PROGRAM...
set -euo pipefail
bin=$1 man=$2 version=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/chirrava-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE QT_QPA_PLATFORM= HOME="$work/home")

# The long options a text names (--name), one a line.
options() { grep -oE -- '--[a-z][a-z-]*[a-z]' | sort -u; }

for program in "$@"; do
  for flag in --help --version; do
    rc=0
    "${nodisplay[@]}" "$bin/$program" "$flag" > "$work/out" 2> "$work/err" || rc=$?
    [[ $rc -eq 0 ]] || fail "$program $flag exited $rc: $(cat "$work/err")"
    [[ -s $work/err ]] && fail "$program $flag wrote to standard error: $(cat "$work/err")"
    [[ -s $work/out ]] || fail "$program $flag printed nothing"
    cp "$work/out" "$work/$program$flag"
  done
  first=$(head -n1 "$work/$program--version")
  [[ $first == "$program (Chirrava) $version" ]] || fail "$program --version: '$first'"
  grep -q 'GPL-3.0-or-later' "$work/$program--version" || fail "$program --version names no licence"

  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man/$program.1" 2> /dev/null | col -b > "$work/page"
  # The OPTIONS section, where each option is explained: not the synopsis, nor the examples
  # and other programs' options elsewhere in the page.
  sed -n '/^OPTIONS/,/^[A-Z]/p' "$work/page" | options > "$work/in-man"
  options < "$work/$program--help" > "$work/in-help"
  missing=$(comm -23 "$work/in-help" "$work/in-man" | tr '\n' ' ')
  extra=$(comm -13 "$work/in-help" "$work/in-man" | tr '\n' ' ')
  [[ -z $missing ]] || fail "$program(1) lacks options that --help lists: $missing"
  [[ -z $extra ]] || fail "$program(1) lists options that --help does not: $extra"
done

[[ $failed -eq 0 ]] && echo "command lines checked: $*"
exit $failed
