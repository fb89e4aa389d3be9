#!/usr/bin/env bash
# What several files each say once in their own format and must say alike: the version (the
# project's, the Debian changelog's upstream part, the newest release of the metainfo and of
# the upstream changelog, the manual pages), the release date, the home page (the Debian
# control file, the copyright file, the metainfo, the About box), the sound file's MIME type
# (its shared-mime-info entry, the launcher, the metainfo) and the licence (the metainfo, the
# copyright file). And the commented example of docs/recipe-format.md builds into a sound
# that chvtool checks clean.
#   metadata_test.sh SOURCE_DIR APP_ID VERSION CHVTOOL
set -euo pipefail
src=$1 app_id=$2 version=$3 chvtool=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/chirrava-metadata-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
same() {  # same WHAT VALUE... : every value is the first one
  local what=$1 first=$2 v
  shift 2
  for v in "$@"; do [[ $v == "$first" ]] || fail "$what: '$first' and '$v' differ"; done
  [[ -n $first ]] || fail "$what: not found"
}
metainfo=$src/packaging/$app_id.metainfo.xml

debian=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
release=$(grep -m1 -o '<release version="[^"]*" date="[^"]*"' "$metainfo")
upstream=$(head -n1 "$src/packaging/changelog")
pages=()
for page in "$src"/packaging/man/*.1; do
  pages+=("$(sed -n 's/^\.TH [^ ]* 1 "[^"]*" "Chirrava \([^"]*\)".*/\1/p' "$page")")
done
same "version" "$version" "${debian%-*}" "$(sed 's/.*version="\([^"]*\)".*/\1/' <<< "$release")" \
  "$(sed -n 's/^Chirrava \([^,]*\),.*/\1/p' <<< "$upstream")" "${pages[@]}"
same "release date" "$(sed 's/.*date="\([^"]*\)".*/\1/' <<< "$release")" "${upstream##*, }"

homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
about=$(grep -rhoE --include='*.h' 'AboutLinkAddress = "[^"]*"' "$src" --exclude-dir=build |
  sed 's/.*"\(.*\)"/\1/')
same "home page" "$homepage" "$(sed -n 's/^Homepage: //p' "$src/debian/control")" \
  "$(sed -n 's/^Source: //p' "$src/debian/copyright")" "$about"

mime=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$src/packaging/$app_id.xml")
same "MIME type" "$mime" "$(sed -n 's/^MimeType=\(.*\);$/\1/p' "$src/packaging/$app_id.desktop")" \
  "$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo")"
grep -q '^Exec=chirrava %[fF]$' "$src/packaging/$app_id.desktop" ||
  fail "the launcher's Exec does not pass the file it opens"

# The SPDX name in the metainfo and the Debian name in the copyright file of the same licence.
same "licence" "$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$metainfo")" \
  GPL-3.0-or-later
grep -q '^License: GPL-3+$' "$src/debian/copyright" || fail "debian/copyright names no GPL-3+"
tr '\n' ' ' < "$src/README.md" | grep -q 'terms of the GNU General Public License as published' ||
  fail "the README does not state the licence"

awk '/^```toml$/ { on = 1; next } /^```$/ { on = 0 } on' "$src/docs/recipe-format.md" > "$work/example.toml"
[[ -s $work/example.toml ]] || fail "docs/recipe-format.md has no TOML example"
if "$chvtool" build "$work/example.toml" -o "$work/example.chv" > "$work/build.log" 2>&1; then
  "$chvtool" check "$work/example.chv" > "$work/check.log" 2>&1 ||
    fail "the example of docs/recipe-format.md does not check: $(cat "$work/check.log")"
  [[ -s $work/check.log ]] && fail "chvtool check of the example: $(cat "$work/check.log")"
else
  fail "the example of docs/recipe-format.md does not build: $(cat "$work/build.log")"
fi
[[ -s $work/build.log ]] && fail "building the example of docs/recipe-format.md: $(cat "$work/build.log")"

[[ $failed -eq 0 ]] && echo "metadata checked: version $version, $homepage, $mime"
exit $failed
