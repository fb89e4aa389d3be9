#!/usr/bin/env bash
# scripts/deps.sh installs what the package build needs: every Build-Depends of
# debian/control, as dpkg itself reads the field, is among the packages it lists; and the
# library headers the build uses are not listed there alone, where a distribution's build
# (which installs Build-Depends only) would miss them. Every listed package exists.
#   deps_test.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/chirrava-deps-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$src/scripts/deps.sh" --list | sort -u > "$work/listed"
perl -MDpkg::Control::Info -MDpkg::Deps -e '
  my $source = Dpkg::Control::Info->new($ARGV[0])->get_source();
  my $deps = deps_parse($source->{"Build-Depends"}, build_dep => 1, reduce_restrictions => 0);
  deps_iterate($deps, sub { print $_[0]->{package}, "\n"; 1 });' "$src/debian/control" |
  sed 's/^debhelper-compat$/debhelper/' | sort -u > "$work/build-depends"
[[ -s $work/build-depends ]] || fail "no Build-Depends read from debian/control"
missing=$(comm -23 "$work/build-depends" "$work/listed" | tr '\n' ' ')
[[ -z $missing ]] || fail "deps.sh does not install these Build-Depends: $missing"

# Development packages only the fuzzers and the benchmarks use, which the package never
# builds, and dpkg's own tools.
dev_only=(libclang-rt-14-dev libbenchmark-dev dpkg-dev)
comm -13 "$work/build-depends" "$work/listed" | grep -- '-dev$' | grep -vxF -f <(printf '%s\n' "${dev_only[@]}") \
  > "$work/dev" || true
[[ -s $work/dev ]] &&
  fail "development packages listed in deps.sh but not in debian/control's Build-Depends: $(tr '\n' ' ' < "$work/dev")"

# Each listed name is a real package apt can install (not a misspelling, nor a name only
# others provide, which deps.sh could never find installed): apt-cache policy names it with
# a candidate version. One question for all; a second per package would add up.
xargs apt-cache policy < "$work/listed" 2> /dev/null |
  awk '/^[^ ].*:$/ { name = substr($0, 1, length($0) - 1) }
       /^  Candidate: / && $2 != "(none)" { print name }' | sort -u > "$work/installable"
unknown=$(comm -23 "$work/listed" "$work/installable" | tr '\n' ' ')
[[ -z $unknown ]] || fail "not packages apt can install: $unknown"

[[ $failed -eq 0 ]] && echo "dependencies checked: $(wc -l < "$work/build-depends") Build-Depends, $(wc -l < "$work/listed") packages listed"
exit $failed
