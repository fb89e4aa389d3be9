#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: everything lands under the prefix and nowhere
# else, in its XDG place; the launcher and the metainfo validate; the manual pages format
# without a warning; the licence and the documentation are there; the MIME database built
# from the staged tree knows a sound file by its name and by its content, and the launcher
# opens it; and the installed chirrava-play finds the installed sounds from any current
# directory, also after the whole tree has been moved.
# The launcher and the metainfo speak every shipped language.
#   install_test.sh BUILD_DIR APP_ID SOUNDS ICON_SIZES LANGUAGES   (comma-separated lists)
set -euo pipefail
build=$1 app_id=$2
IFS=, read -r -a sounds <<< "$3"
IFS=, read -r -a sizes <<< "$4"
IFS=, read -r -a languages <<< "$5"
work=$(mktemp -d "${TMPDIR:-/tmp}/chirrava-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Staged under DESTDIR, so that a rule with an absolute destination lands in the stage (and
# fails the check below) instead of in the machine's own folders.
stage=$work/stage
prefix=$stage/chirrava-prefix
DESTDIR=$stage cmake --install "$build" --prefix /chirrava-prefix > "$work/install.log" ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

# Every file the install wrote is under the prefix (a path fixed at configure time would not be).
while read -r line; do
  case $line in
    *" Installing: "* | *" Up-to-date: "*) path=${line#*: } ;;
    *) continue ;;
  esac
  [[ $path == "$prefix"/* ]] || fail "installed outside the prefix: $path"
done < "$work/install.log"

expected=(
  bin/chirrava bin/chirrava-play bin/chvtool lib/chirrava/modules/chirrava-live.so
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$app_id.svg" "share/mime/packages/$app_id.xml"
  share/man/man1/chirrava.1 share/man/man1/chirrava-play.1 share/man/man1/chvtool.1
  share/doc/chirrava/README.md share/doc/chirrava/LICENSE share/doc/chirrava/changelog
  share/doc/chvtool/recipe-format.md
)
for s in "${sounds[@]}"; do expected+=("share/chirrava/sounds/$s.chv"); done
for n in "${sizes[@]}"; do expected+=("share/icons/hicolor/${n}x$n/apps/$app_id.png"); done
for f in "${expected[@]}"; do [[ -s $prefix/$f ]] || fail "missing or empty: $f"; done
for f in bin/chirrava bin/chirrava-play bin/chvtool; do [[ -x $prefix/$f ]] || fail "not executable: $f"; done

# Each PNG is the size its folder names (width and height of the IHDR chunk, bytes 16..23).
for n in "${sizes[@]}"; do
  png=$prefix/share/icons/hicolor/${n}x$n/apps/$app_id.png
  [[ -f $png ]] || continue
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [[ "$w $h" == "$n $n" ]] || fail "${n}x$n icon is ${w}x$h"
done

# The licence is the GPL's own text, and the README says which.
if [[ -f /usr/share/common-licenses/GPL-3 ]]; then
  cmp -s /usr/share/common-licenses/GPL-3 "$prefix/share/doc/chirrava/LICENSE" ||
    fail "LICENSE is not the text of the GNU GPL version 3"
fi
tr '\n' ' ' < "$prefix/share/doc/chirrava/README.md" | grep -q 'either version 3 of the License' ||
  fail "the README does not state the licence"

desktop-file-validate "$prefix/share/applications/$app_id.desktop" > "$work/dfv" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/dfv")"
[[ ! -s $work/dfv ]] || fail "desktop-file-validate: $(cat "$work/dfv")"
grep -qx "Icon=$app_id" "$prefix/share/applications/$app_id.desktop" ||
  fail "the launcher does not name the installed icon"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app_id.metainfo.xml" \
  > "$work/asv" 2>&1 || fail "appstreamcli validate: $(cat "$work/asv")"
# Pedantic hints and infos do not fail the validation; here none may be left either.
grep -q '^[EWIP]: ' "$work/asv" && fail "appstreamcli validate: $(cat "$work/asv")"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
  "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not name the launcher"
(( ${#languages[@]} > 0 )) || fail "no shipped languages named"
for lang in "${languages[@]}"; do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$lang\]=." "$prefix/share/applications/$app_id.desktop" ||
      fail "the launcher has no $key[$lang]"
  done
  for tag in name summary; do
    grep -q "<$tag xml:lang=\"$lang\">" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
      fail "the metainfo has no $tag in $lang"
  done
done

for page in chirrava chirrava-play chvtool; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" \
    2>&1 > /dev/null) || fail "man $page failed"
  [[ -z $warnings ]] || fail "man $page: $warnings"
done

# The file type, as a desktop sees it: the MIME database and the launchers' cache made from
# the staged tree alone (with the system's for the types we do not define), asked through
# xdg-mime as a file manager would. A sound is known by its name, and by its content under
# another name; a WAV file is not taken for one, though both are RIFF files.
mime_env=(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION
  -u GNOME_DESKTOP_SESSION_ID XDG_DATA_HOME="$work/no-user-data"
  XDG_DATA_DIRS="$prefix/share:/usr/share")
"${mime_env[@]}" update-mime-database "$prefix/share/mime" > "$work/umd" 2>&1 ||
  fail "update-mime-database: $(cat "$work/umd")"
[[ -s $work/umd ]] && fail "update-mime-database: $(cat "$work/umd")"
"${mime_env[@]}" update-desktop-database "$prefix/share/applications" > "$work/udd" 2>&1 ||
  fail "update-desktop-database: $(cat "$work/udd")"
sound_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$prefix/share/mime/packages/$app_id.xml")
mkdir -p "$work/files"
cp "$prefix/share/chirrava/sounds/cricket.chv" "$work/files/cricket.sound"
"$build/bin/chirrava-play" cricket --render "$work/files/cricket.sound.wav" --seconds 1 \
  > /dev/null 2>&1 || fail "cannot render a WAV file for the MIME check"
mv "$work/files/cricket.sound.wav" "$work/files/rendering"
for case in "$prefix/share/chirrava/sounds/cricket.chv:$sound_type" \
            "$work/files/cricket.sound:$sound_type" "$work/files/rendering:audio/x-wav"; do
  file=${case%:*} want=${case##*:}
  got=$("${mime_env[@]}" xdg-mime query filetype "$file" 2>&1) || true
  [[ $got == "$want" ]] || fail "xdg-mime query filetype $(basename "$file"): '$got', not $want"
done
got=$("${mime_env[@]}" xdg-mime query default "$sound_type" 2>&1) || true
[[ $got == "$app_id.desktop" ]] || fail "xdg-mime query default $sound_type: '$got'"
grep -q "^$sound_type:$app_id\$" "$prefix/share/mime/icons" ||
  fail "the MIME database does not give $sound_type our icon: $(cat "$prefix/share/mime/icons")"

# Rendering from the installed tree, in an empty folder, with no sound folder of the user's
# and none of the system's on the path: only the installed sounds can be found. The result
# must be the build tree's rendering, byte for byte.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
render() {  # render PLAY_BINARY OUT.wav SOUND...
  local play=$1 out=$2
  shift 2
  (cd "$elsewhere" && env -u XDG_DATA_HOME HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_DIRS="$work/no-system-data" "$play" "$@" --render "$out" --seconds 3 --seed 7)
}
render "$build/bin/chirrava-play" "$work/reference.wav" cricket > /dev/null 2>&1 ||
  fail "the build tree's chirrava-play cannot render cricket"
for case in "named:cricket" "the settings' default:"; do
  label=${case%%:*} sound=${case#*:}
  out=$work/${label// /_}.wav
  rc=0
  render "$prefix/bin/chirrava-play" "$out" $sound > "$work/render.log" 2>&1 || rc=$?
  if [[ $rc -ne 0 ]]; then
    fail "installed chirrava-play ($label) exited $rc: $(cat "$work/render.log")"
  elif ! cmp -s "$work/reference.wav" "$out"; then
    fail "installed chirrava-play ($label) rendered something else than the build tree"
  fi
done
mv "$prefix" "$work/moved"
rc=0
render "$work/moved/bin/chirrava-play" "$work/moved.wav" cricket > "$work/render.log" 2>&1 || rc=$?
[[ $rc -eq 0 ]] || fail "after moving the installed tree chirrava-play exited $rc: $(cat "$work/render.log")"
[[ -n $(ls -A "$elsewhere") ]] && fail "rendering left files in the current folder: $(ls "$elsewhere")"

[[ $failed -eq 0 ]] && echo "installed tree checked: ${#expected[@]} files"
exit $failed
