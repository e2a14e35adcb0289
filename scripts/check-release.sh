#!/usr/bin/env bash
# Checks a release as it ships (RELEASE, default build/releases/this; NEXT,
# default build/releases/next): the program's hardening, the package's
# files, AppStream, lintian. With --install (as root, on a system to spare)
# autopkgtest in the clean root RECHNER_TESTBED, and piuparts in a root from
# the tarball RECHNER_BASE: install from RELEASE's apt, upgrade to NEXT, purge.
# Usage: scripts/check-release.sh [--install] [RELEASE [NEXT]]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
install=false
[ "${1:-}" != --install ] || { install=true; shift; }
release=$(realpath -m "${1:-$(dirname "$0")/../build/releases/this}")
next=$(realpath -m "${2:-$(dirname "$0")/../build/releases/next}")
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

# (Outputs are read whole first: grep -q ending a pipe early trips pipefail.)
has() { grep -q "$1" <<<"$2"; }

deb=$(only_file "Debian package in $release (scripts/check-signing.sh and scripts/next-release.sh make the releases)" "$release"/rechner_*_amd64.deb)
new_deb=$(only_file "Debian package in $next" "$next"/rechner_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)
new_version=$(dpkg-deb -f "$new_deb" Version)
dpkg --compare-versions "$new_version" gt "$version" || fail "$new_deb ($new_version) is not newer than $deb ($version)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

# (lintian unpacks the source package.)
! has '^[^/]*/debian/' "$(tar -tJf "$(dirname "$deb")"/rechner_*.orig.tar.xz)" || fail "the orig tarball holds debian/"
dpkg-deb -x "$deb" "$root"
binary="$root/usr/bin/rechner"

# Hardening as hardening-check reads it. Not its fortify line (the only
# guardable calls here have sizes known at run time; blhc checks the flag),
# nor control-flow and branch protection (not in Debian 12's build flags).
report=$(hardening-check "$binary" 2>&1 || true)
for want in "Position Independent Executable: yes" "Stack protected: yes" "Read-only relocations: yes" \
            "Immediate binding: yes"; do
  has "$want" "$report" || fail "the program is not hardened as Debian builds it: hardening-check has no \"$want\":"$'\n'"$report"
done
echo "hardening: PIE, stack protector, full RELRO (hardening-check)"

# The files the package installs, the icon its desktop entry names (lintian
# checks the entry and the manual page, the composer below the metainfo).
id=org.rechner.Rechner
for f in bin/rechner share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man1/rechner.1.gz \
         share/icons/hicolor/{16x16/apps/$id.png,32x32/apps/$id.png,scalable/apps/$id.svg} \
         share/doc/rechner/{copyright,changelog.Debian.gz,NEWS.gz,Barrierefreiheit.txt.gz}; do
  [ -s "$root/usr/$f" ] || fail "not in the package: /usr/$f"
done
[ -x "$binary" ] || fail "the packaged rechner is not executable"
icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$id.desktop")
# The AppStream catalogue as the archive composes it: no error or warning
# (software centres leave out programs with errors), the icon found.
NO_COLOR=1 appstreamcli compose --no-net --print-report=full --origin=rechner --prefix=/usr \
  --result-root="$work/composed" "$root" >"$work/compose.log" 2>&1 || true
report=$(sed 's/\x1b\[[0-9;]*m//g' "$work/compose.log")
! has '^  [EW]: ' "$report" || fail "appstreamcli compose reports: $(grep -A2 '^  [EW]: ' <<<"$report")"
# (PNG, or JPEG XL where the composer has it, as AppStream 1.2 does.)
compgen -G "$work/composed/usr/share/swcatalog/icons/rechner/*/$icon.*" >/dev/null \
  || fail "appstreamcli compose found no icon $icon for the catalogue: $report"
echo "files: in place; AppStream composed without error or warning, icon $icon found"

# lintian as sponsors run it: every tag overridden with its reason in
# debian/, but a first upload's, testing's redundant-* for two fields Debian
# 12's dpkg needs, and two overrides an older lintian has no use for.
changes=$(ls "$(dirname "$deb")"/rechner_*.changes)
report=$(lintian --pedantic -E -I --show-overrides "$changes" 2>&1) \
  || fail "lintian does not accept $(basename "$changes"): $report"
expected='initial-upload-closes-no-bugs|redundant-priority-optional-field|redundant-rules-requires-root-no-field'
expected+='|unused-override (out-of-date-standards-version|package-uses-old-debhelper-compat-version) '
unexpected=$(grep -E '^[EWIPX]: ' <<<"$report" | grep -v -E ": ($expected)" || true)
[ -z "$unexpected" ] || fail "lintian reports on $(basename "$changes") what is neither mended nor overridden:
$unexpected"
echo "package: lintian $(lintian --version | cut -d' ' -f2) --pedantic -E -I on $(basename "$changes"): $(grep -c '^O: ' <<<"$report") overridden, nothing else but $(grep -E '^[EWIP]: ' <<<"$report" | sed 's/^.: [^:]*: \([^ ]*\).*/\1/' | sort -u | tr '\n' ' ')"

if $install; then
  [ "$(id -u)" -eq 0 ] || fail "--install installs packages: run it as root"
  [ -s "${RECHNER_BASE:-}" ] && [ -d "${RECHNER_TESTBED:-}" ] \
    || fail "--install needs RECHNER_BASE, a minimal root of this Debian release as a .tar.gz, and RECHNER_TESTBED, one unpacked (scripts/fresh-debian.sh makes both)"

  # The package's tests, installed with only what they depend on in the
  # clean testbed, as on Debian's CI.
  autopkgtest --setup-commands="apt-get update -qq" "$changes" -- chroot "$RECHNER_TESTBED" >"$work/autopkgtest.log" 2>&1 \
    || { tail -n 30 "$work/autopkgtest.log" >&2; fail "autopkgtest in the clean testbed $RECHNER_TESTBED failed"; }
  echo "autopkgtest in the clean testbed $RECHNER_TESTBED:"
  sed -n '/@@@ summary$/,$ s/^\([a-z-]*  *[A-Z]\)/  \1/p' "$work/autopkgtest.log"
  grep -E '^(command-line|calculate|speech): ' "$work/autopkgtest.log" | sed 's/^/  /' || true

  # piuparts: from RELEASE's repository (its key given as the README tells
  # a user) to NEXT's package, then purged, leaving no file.
  [ -f "$release/apt/InRelease" ] || fail "$release/apt is not signed (no InRelease): --install needs a signed release"
  # (By code name: piuparts takes "testing" for the one it was made in.)
  mirror=$(awk '$1 == "deb" && $3 !~ /-/ { print $2; exit }' /etc/apt/sources.list)
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  piuparts --basetgz="$RECHNER_BASE" -d "$suite" -m "$mirror" --tmpdir=/var/tmp --bindmount="$release" \
    --extra-repo="deb [signed-by=$release/signatures/openpgp-key.asc] file://$release/apt ./" \
    --no-install-purge-test "$new_deb" >"$work/piuparts.log" 2>&1 \
    || { grep -v ' DEBUG: ' "$work/piuparts.log" | tail -n 30 >&2; fail "piuparts: installing $version from $release/apt, upgrading to $new_version and purging failed (above)"; }
  grep -qF "Setting up rechner ($version)" "$work/piuparts.log" && grep -qF "PASS: Installation, upgrade and purging tests." "$work/piuparts.log" \
    || fail "piuparts did not install rechner $version from $release/apt and upgrade it: $(grep -E 'PASS|SKIP|upgrade' "$work/piuparts.log" | tail -n 3)"
  echo "package: $version installs from its apt repository, upgrades to $new_version and purges without a file left (piuparts)"
else
  apt-get install --simulate "$deb" >/dev/null || fail "the dependencies of $deb cannot be met"
  apt-get install --simulate "$new_deb" >/dev/null || fail "the dependencies of $new_deb cannot be met"
  echo "package: dependencies of $version and $new_version can be met (installed only with --install)"
fi
