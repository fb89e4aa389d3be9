#!/usr/bin/env bash
# The Debian packages as a distribution builds them: scripts/package.sh copies the tree into a
# temporary folder, makes the upstream tarball, builds the source and binary packages there
# with dpkg-buildpackage (nocheck: this test run has run the unit tests already) and lintian
# must find neither an error nor a warning. Then: the source package is complete and its
# upstream tarball has no debian/; each binary package holds its own files under /usr, owned
# by root with the usual modes, and no file is in two; the copyright files state the licence;
# the dependencies are those the programs link, and the split keeps Qt and X away from the
# terminal player and the sound libraries away from both players.
#   deb_test.sh SOURCE_DIR APP_ID SOUNDS VERSION   (SOUNDS comma-separated)
set -euo pipefail
src=$1 app_id=$2 version=$4
IFS=, read -r -a sounds <<< "$3"
work=$(mktemp -d "${TMPDIR:-/tmp}/chirrava-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

out=$work/package
DEB_BUILD_OPTIONS=nocheck PACKAGE_JOBS=${PACKAGE_JOBS:-8} "$src/scripts/package.sh" "$out" \
  > "$work/package.log" 2>&1 || { cat "$work/package.log"; echo "FAIL: scripts/package.sh"; exit 1; }
# Info tags that the packaging exists to get rid of (unstripped .comment sections, an
# unfortified binary) must not come back even as infos.
grep -E 'binary-has-unneeded-section|hardening-no-fortify-functions|hardening-no-(bindnow|pie|relro)' \
  "$out/lintian.log" && fail "lintian: $(cat "$out/lintian.log")"

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
full=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
[[ $full == "$version"-* ]] || fail "the package version $full is not of upstream version $version"
for f in "chirrava_$full.dsc" "chirrava_$version.orig.tar.xz" "chirrava_$full.debian.tar.xz" \
  "chirrava_${full}_$arch.changes"; do
  [[ -s $out/$f ]] || fail "no $f"
done
tar -tJf "$out/chirrava_$version.orig.tar.xz" | grep -q "^chirrava-$version/debian/" &&
  fail "the upstream tarball holds debian/"
tar -tJf "$out/chirrava_$version.orig.tar.xz" | grep -q "^chirrava-$version/build/" &&
  fail "the upstream tarball holds build/"

# What each package must hold (besides its copyright and Debian changelog).
declare -A want
want[chirrava]="./usr/bin/chirrava ./usr/lib/$multiarch/chirrava/modules/chirrava-live.so
  ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml
  ./usr/share/mime/packages/$app_id.xml ./usr/share/icons/hicolor/scalable/apps/$app_id.svg
  ./usr/share/icons/hicolor/16x16/apps/$app_id.png ./usr/share/icons/hicolor/24x24/apps/$app_id.png
  ./usr/share/icons/hicolor/48x48/apps/$app_id.png ./usr/share/man/man1/chirrava.1.gz
  ./usr/share/doc/chirrava/README.md.gz ./usr/share/doc/chirrava/changelog.gz"
want[chirrava-play]="./usr/bin/chirrava-play ./usr/share/man/man1/chirrava-play.1.gz"
for s in "${sounds[@]}"; do want[chirrava-play]+=" ./usr/share/chirrava/sounds/$s.chv"; done
want[chvtool]="./usr/bin/chvtool ./usr/share/man/man1/chvtool.1.gz
  ./usr/share/doc/chvtool/recipe-format.md.gz"

for p in chirrava chirrava-play chvtool; do
  deb=$out/${p}_${full}_$arch.deb
  [[ -f $deb ]] || { fail "no package $p"; continue; }
  dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' > "$work/$p.contents"
  for f in ${want[$p]} "./usr/share/doc/$p/copyright" "./usr/share/doc/$p/changelog.Debian.gz"; do
    grep -q " $f\$" "$work/$p.contents" || fail "not in $p: $f"
  done
  # Owned by root, programs 0755, other files (the desktop program's module too) 0644, folders
  # 0755, nothing outside /usr/bin, /usr/share and the program's own /usr/lib/<arch>/chirrava.
  awk -v p="$p" -v lib="usr/lib/$multiarch" '
     $2 != "root/root" { print "FAIL: " p ": owner " $2 " of " $3 }
     $3 ~ /\/bin\/./ && $1 != "-rwxr-xr-x" { print "FAIL: " p ": mode " $1 " of " $3 }
     $3 !~ /\/bin\// && $1 ~ /^-/ && $1 != "-rw-r--r--" { print "FAIL: " p ": mode " $1 " of " $3 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "FAIL: " p ": mode " $1 " of " $3 }
     { path = substr($3, 3) }
     path != "" && path != "usr/" && path !~ /^usr\/(bin|share)\// && path != "usr/lib/" &&
       index(lib "/", path) != 1 && index(path, lib "/chirrava/") != 1 {
       print "FAIL: " p ": outside /usr/bin, /usr/share and /" lib "/chirrava: " $3 }' \
    "$work/$p.contents" > "$work/problems"
  [[ -s $work/problems ]] && { cat "$work/problems"; failed=1; }
  # The licence is stated, with the GPL's text where Debian keeps it, not copied in.
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/doc/$p/copyright" > "$work/$p.copyright"
  head -n1 "$work/$p.copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$p: the copyright file is not machine-readable"
  grep -qx 'License: GPL-3+' "$work/$p.copyright" || fail "$p: the copyright file names no GPL-3+"
  grep -q '/usr/share/common-licenses/GPL-3' "$work/$p.copyright" ||
    fail "$p: the copyright file does not point to the GPL's text"
  grep -Eq '/(LICENSE|COPYING)[^/]*$' "$work/$p.contents" && fail "$p ships a copy of the licence"
  [[ $(dpkg-deb -f "$deb" Version) == "$full" ]] || fail "$p: version $(dpkg-deb -f "$deb" Version)"
  [[ $(dpkg-deb -f "$deb" Homepage) == https://chirrava.org/ ]] ||
    fail "$p: Homepage $(dpkg-deb -f "$deb" Homepage)"
  dpkg-deb -f "$deb" Depends > "$work/$p.depends"
done
# The packages unpacked together work where they land: the terminal player finds the
# packaged sounds beside its own folder, with no sound folder of the user's or the system's.
root=$work/root
mkdir -p "$root" "$work/empty"
for p in chirrava chirrava-play chvtool; do dpkg-deb -x "$out/${p}_${full}_$arch.deb" "$root"; done
(cd "$work/empty" && env -u XDG_DATA_HOME HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_DIRS="$work/no-system-data" "$root/usr/bin/chirrava-play" cricket \
  --render "$work/cricket.wav" --seconds 1 --seed 1) > "$work/render.log" 2>&1 ||
  fail "the packaged chirrava-play cannot render the packaged cricket: $(cat "$work/render.log")"
"$root/usr/bin/chvtool" check "$root/usr/share/chirrava/sounds/cricket.chv" > "$work/check.log" 2>&1 ||
  fail "the packaged chvtool does not pass the packaged cricket: $(cat "$work/check.log")"

sort "$work"/*.contents | awk '$1 !~ /^d/ { print $3 }' | uniq -d > "$work/twice"
[[ -s $work/twice ]] && fail "in two packages: $(cat "$work/twice")"

# Each program's libraries, as dpkg-shlibdeps found them, and none that another package's
# program brings: the terminal player needs no Qt and no X (its renderings' encoders are
# libsndfile's), the desktop program none of the sound tool's file libraries, neither player
# the sound tool's measures.
has() { grep -Eq "(^|, )$2( |,|\$)" "$work/$1.depends"; }
for lib in libqt6widgets6 libqt6dbus6 libpulse0 libsdl2-2.0-0 libxss1; do
  has chirrava "$lib" || fail "chirrava does not depend on $lib: $(cat "$work/chirrava.depends")"
done
has chirrava "chirrava-play \(= $full\)" || fail "chirrava does not depend on this chirrava-play"
for lib in libpulse0 libsdl2-2.0-0 zlib1g libsndfile1; do
  has chirrava-play "$lib" || fail "chirrava-play does not depend on $lib"
done
for lib in libsndfile1 libebur128-1 libsoxr0; do
  has chvtool "$lib" || fail "chvtool does not depend on $lib: $(cat "$work/chvtool.depends")"
done
grep -Eq 'libqt6|libx11|libxcb|libxss' "$work/chirrava-play.depends" &&
  fail "chirrava-play depends on Qt or X: $(cat "$work/chirrava-play.depends")"
grep -Eq 'libsndfile|libsoxr|libebur128' "$work/chirrava.depends" &&
  fail "the desktop program depends on the sound tool's libraries: $(cat "$work/chirrava.depends")"
grep -Eq 'libsoxr|libebur128' "$work/chirrava-play.depends" &&
  fail "chirrava-play depends on the sound tool's measures: $(cat "$work/chirrava-play.depends")"
[[ $(dpkg-deb -f "$out/chirrava_${full}_$arch.deb" Recommends) == *qt6-wayland* ]] ||
  fail "chirrava does not recommend qt6-wayland"
[[ $(dpkg-deb -f "$out/chvtool_${full}_$arch.deb" Suggests) == *graphviz* ]] ||
  fail "chvtool does not suggest graphviz"

debs=("$out"/*.deb)
[[ $failed -eq 0 ]] && echo "packages checked: ${debs[*]##*/}"
exit $failed
