#!/usr/bin/env bash
# `make package`: the Debian source package and its binary packages, built as a distribution
# builds them. The tree (what git tracks or would track, or everything but build/ outside a
# git checkout) is copied into OUT_DIR/chirrava-VERSION, the upstream tarball is made from
# that copy without debian/ (the packaging is the distribution's part, so the upstream
# tarball does not carry it), and dpkg-buildpackage builds the source and binary packages
# there; lintian then checks them all and fails on an error or a warning. Everything lands in
# OUT_DIR, which is emptied first.
#   package.sh [OUT_DIR]       (default build/package)
# DEB_BUILD_OPTIONS is passed on (nocheck skips the unit tests); PACKAGE_JOBS (default: the
# number of processors, at most 8) sets the build's parallel jobs.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$src/build/package}")
for tool in dpkg-buildpackage dpkg-parsechangelog lintian; do
  command -v "$tool" > /dev/null || { echo "package: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
upstream=${version%-*}
name=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Source)
# The upstream version is the project's: a changelog entry for another one is a mistake.
project=$(sed -n 's/^project(chirrava VERSION \([^ )]*\).*/\1/p' "$src/CMakeLists.txt")
[[ $upstream == "$project" ]] ||
  { echo "package: debian/changelog is for $upstream, CMakeLists.txt for $project" >&2; exit 1; }
# Every file's time and the tarball's come from the changelog entry, so the same tree gives
# the same tarball.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)}

case $out/ in
  "$src"/build/*) ;;
  "$src"/*) echo "package: OUT_DIR must lie outside the source tree or in build/: $out" >&2; exit 1 ;;
esac
rm -rf "$out"
tree=$out/$name-$upstream
mkdir -p "$tree"

if git -C "$src" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e $f || -L $f ]] && printf '%s\0' "$f"; done |
    tar --null --no-recursion --files-from=- -cf -) | tar -xf - -C "$tree"
else
  tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$tree"
fi

tar -C "$out" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  --exclude="$name-$upstream/debian" -cJf "$out/${name}_$upstream.orig.tar.xz" "$name-$upstream"

jobs=${PACKAGE_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}
echo "package: building $name $version in $tree"
(cd "$tree" && dpkg-buildpackage -us -uc -J"$jobs") > "$out/build.log" 2>&1 ||
  { tail -n 60 "$out/build.log"; echo "package: dpkg-buildpackage failed; the whole log: $out/build.log" >&2; exit 1; }

changes=$(ls "$out"/"${name}_${version}"_*.changes)
status=0
lintian --fail-on error,warning --display-info "$changes" > "$out/lintian.raw" 2>&1 || status=$?
# As root lintian says so on every run; that line is not about the packages.
grep -v 'running with root privileges' "$out/lintian.raw" > "$out/lintian.log" || true
rm "$out/lintian.raw"
cat "$out/lintian.log"
[[ $status -eq 0 ]] || { echo "package: lintian found errors or warnings" >&2; exit 1; }
ls "$out"/*.deb "$out"/*.dsc
