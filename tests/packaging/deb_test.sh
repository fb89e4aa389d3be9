#!/usr/bin/env bash
# The Debian package: built by CPack from the install rules, it holds the programs, the sounds
# and the desktop files under /usr, its dependencies were found by dpkg-shlibdeps, and
# lintian reports neither an error nor a warning.
#   deb_test.sh BUILD_DIR APP_ID SOUNDS   (SOUNDS comma-separated)
set -euo pipefail
build=$1 app_id=$2
IFS=, read -r -a sounds <<< "$3"
work=$(mktemp -d "${TMPDIR:-/tmp}/chirrava-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$work"/chirrava_*.deb)
[[ -f ${debs[0]} && ${#debs[@]} -eq 1 ]] || { echo "FAIL: cpack made ${debs[*]}"; exit 1; }
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' > "$work/contents"
expected=(
  ./usr/bin/chirrava ./usr/bin/chirrava-play ./usr/bin/chvtool ./usr/lib/chirrava/modules/chirrava-live.so
  "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  "./usr/share/icons/hicolor/48x48/apps/$app_id.png"
  ./usr/share/man/man1/chirrava.1.gz ./usr/share/man/man1/chirrava-play.1.gz ./usr/share/man/man1/chvtool.1.gz
  ./usr/share/doc/chirrava/copyright ./usr/share/doc/chirrava/changelog.gz
)
for s in "${sounds[@]}"; do expected+=("./usr/share/chirrava/sounds/$s.chv"); done
for f in "${expected[@]}"; do
  grep -q " $f\$" "$work/contents" || fail "not in the package: $f"
done
# Owned by root, programs 0755, other files (the desktop program's module too) 0644, folders
# 0755, nothing outside /usr/bin, /usr/share and the program's own /usr/lib/chirrava.
awk '$2 != "root/root" { print "FAIL: owner " $2 " of " $3 }
     $3 ~ /\/bin\/./ && $1 != "-rwxr-xr-x" { print "FAIL: mode " $1 " of " $3 }
     $3 !~ /\/bin\// && $1 ~ /^-/ && $1 != "-rw-r--r--" { print "FAIL: mode " $1 " of " $3 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "FAIL: mode " $1 " of " $3 }
     $3 !~ /^\.\/(usr\/((bin|share)\/.*|lib\/(chirrava\/.*)?)?)?$/ {
       print "FAIL: outside /usr/bin, /usr/share and /usr/lib/chirrava: " $3 }' \
  "$work/contents" > "$work/problems"
[[ -s $work/problems ]] && { cat "$work/problems"; failed=1; }

[[ $(dpkg-deb -f "$deb" Package) == chirrava ]] || fail "package name $(dpkg-deb -f "$deb" Package)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2-2.0-0 libqt6widgets6 libqt6dbus6 libsndfile1; do
  [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] ||
    fail "Depends lacks $lib: $depends"
done

lintian --fail-on error,warning "$deb" > "$work/lintian" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian")"

[[ $failed -eq 0 ]] && echo "package checked: $(basename "$deb"), Depends: $depends"
exit $failed
