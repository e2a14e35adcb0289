#!/usr/bin/env bash
# Checks a release as it ships (RELEASE, default build/releases/this, made
# by scripts/check-signing.sh): its Debian source package unpacks; the
# program in its package for hardening; the files the package installs
# (desktop entry, metainfo and manual page valid, and the AppStream
# catalogue composed from them as Debian's archive composes it); lintian on
# the upload (.changes) as a sponsor runs it. The installed program is
# started by the package's autopkgtest (debian/tests/). NEXT
# (default build/releases/next, from scripts/next-release.sh) is the release
# after it. With --install (as root, on a system to spare: CI's fresh roots)
# the package's autopkgtest runs on it installed (in the clean root
# RECHNER_TESTBED names, if set), and piuparts, in a root made from the
# tarball RECHNER_BASE, installs it from RELEASE's signed apt repository,
# upgrades it to NEXT's package and purges it, which must leave none of its
# files. Otherwise apt only simulates installing both packages.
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
root=$(mktemp -d) runtime=$(mktemp -d)
cleanup() { rm -rf "$root" "$runtime"; }
trap cleanup EXIT

# The source package: dpkg-source unpacks it; its orig tarball holds no
# packaging.
dsc=$(ls "$(dirname "$deb")"/rechner_*.dsc)
(cd "$root" && dpkg-source -x "$dsc" source >"$root/dpkg-source.log" 2>&1) \
  || fail "dpkg-source cannot unpack $(basename "$dsc"): $(cat "$root/dpkg-source.log")"
[ -x "$root/source/debian/rules" ] || fail "$(basename "$dsc") unpacked without debian/rules"
! tar -tJf "$(dirname "$deb")"/rechner_*.orig.tar.xz | grep -q '^[^/]*/debian/' || fail "the orig tarball holds debian/"
rm -rf "$root/source"
echo "source package: $(basename "$dsc") unpacks; no debian/ in the orig tarball"

dpkg-deb -x "$deb" "$root"
binary="$root/usr/bin/rechner"

# Hardening, as Debian's hardening-check reads the program: position-
# independent, stack protector, full RELRO, each line of its report a yes.
# Its other lines cannot speak for this program: fortify, because the only
# libc functions it could guard here are memcpy, memmove and memset on
# sizes known at run time only, which it leaves unguarded (release.sh has
# blhc make sure that -D_FORTIFY_SOURCE=2 reached every compile); and
# control-flow and branch protection, which Debian 12's dpkg-buildflags
# does not ask for (and branch protection is arm64's).
report=$(hardening-check "$binary" 2>&1 || true)
for want in "Position Independent Executable: yes" "Stack protected: yes" "Read-only relocations: yes" \
            "Immediate binding: yes"; do
  has "$want" "$report" || fail "the program is not hardened as Debian builds it: hardening-check has no \"$want\":"$'\n'"$report"
done
echo "hardening: PIE, stack protector, full RELRO (hardening-check)"

# The icon the desktop entry names, for the AppStream catalogue below.
entry=$(only_file "desktop entry in the package" "$root"/usr/share/applications/*.desktop)
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$icon" ] || fail "the desktop entry $(basename "$entry") names no Icon"

# The files the package installs.
for f in bin/rechner share/applications/org.rechner.Rechner.desktop \
         share/metainfo/org.rechner.Rechner.metainfo.xml \
         share/icons/hicolor/16x16/apps/org.rechner.Rechner.png \
         share/icons/hicolor/32x32/apps/org.rechner.Rechner.png \
         share/icons/hicolor/scalable/apps/org.rechner.Rechner.svg \
         share/man/man1/rechner.1.gz share/doc/rechner/copyright share/doc/rechner/changelog.Debian.gz \
         share/doc/rechner/NEWS.gz; do
  [ -s "$root/usr/$f" ] || fail "not in the package: /usr/$f"
done
[ -x "$binary" ] || fail "the packaged rechner is not executable"
desktop-file-validate "$root/usr/share/applications/org.rechner.Rechner.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.rechner.Rechner.metainfo.xml" >/dev/null
manual=$(zcat "$root/usr/share/man/man1/rechner.1.gz" | groff -man -ww -z 2>&1)
[ -z "$manual" ] || fail "groff warns about the manual page: $manual"
# The AppStream catalogue as Debian's archive composes it from the package:
# no error or warning (the software centres leave out a program with
# errors), and the entry's icon found in the icon theme it installs.
NO_COLOR=1 appstreamcli compose --no-net --print-report=full --origin=rechner --prefix=/usr \
  --result-root="$runtime/composed" "$root" >"$runtime/compose.log" 2>&1 || true
report=$(sed 's/\x1b\[[0-9;]*m//g' "$runtime/compose.log")
! has '^  [EW]: ' "$report" || fail "appstreamcli compose reports: $(grep -A2 '^  [EW]: ' <<<"$report")"
# (PNG, or JPEG XL where the composer has it, as AppStream 1.2 does.)
compgen -G "$runtime/composed/usr/share/swcatalog/icons/rechner/*/$icon.*" >/dev/null \
  || fail "appstreamcli compose found no icon $icon for the catalogue: $report"
echo "files: in place; desktop entry, metainfo and manual page valid; AppStream composed without error or warning, icon $icon found"

has 'Depends:.*libqt6widgets6' "$(dpkg-deb -I "$deb")" || fail "package does not depend on Qt"

# lintian as the sponsors' site runs it, on the upload. Every tag it
# reports must be overridden with its reason in debian/, but these: the
# warning a first upload has before it has a bug to close; testing's
# pedantic redundant-* tags for two fields Debian 12's dpkg still needs
# written; and the overrides an older lintian has no use for (two tags it
# does not raise there). Anything else, of any severity, fails.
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
  [ -s "${RECHNER_BASE:-}" ] || fail "--install needs RECHNER_BASE, a minimal root of this Debian release as a .tar.gz (scripts/fresh-debian.sh makes one)"

  # The package's own tests, on the package installed with what they need
  # (autopkgtest installs it): in RECHNER_TESTBED, a clean root of this
  # Debian release (scripts/fresh-debian.sh makes one), where only what the
  # package and its tests depend on is installed, as on Debian's CI; else
  # on this system.
  if [ -n "${RECHNER_TESTBED:-}" ]; then
    testbed=(--setup-commands="apt-get update -qq" "$changes" -- chroot "$RECHNER_TESTBED")
    where="in the clean testbed $RECHNER_TESTBED"
  else
    testbed=("$changes" -- null) where="on this system (no RECHNER_TESTBED)"
  fi
  autopkgtest "${testbed[@]}" >"$root/autopkgtest.log" 2>&1 \
    || { tail -n 30 "$root/autopkgtest.log" >&2; fail "autopkgtest $where failed"; }
  echo "autopkgtest $where:"
  sed -n '/@@@ summary$/,$ s/^\([a-z-]*  *[A-Z]\)/  \1/p' "$root/autopkgtest.log"
  grep -E '^(command-line|calculate): ' "$root/autopkgtest.log" | sed 's/^/  /' || true
  [ -n "${RECHNER_TESTBED:-}" ] || DEBIAN_FRONTEND=noninteractive apt-get -y -qq purge rechner >/dev/null

  # piuparts, in a root made anew from RECHNER_BASE: rechner installed by
  # apt from RELEASE's repository (signed, its key given as the README
  # tells a user), upgraded to NEXT's package, purged, and no file of it
  # left behind.
  for r in "$release" "$next"; do
    [ -f "$r/apt/InRelease" ] || fail "$r/apt is not signed (no InRelease): --install needs signed releases"
  done
  # (By the release's code name: piuparts takes "testing" for the one it
  # was made in.)
  mirror=$(awk '$1 == "deb" && $3 !~ /-/ { print $2; exit }' /etc/apt/sources.list)
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  piuparts --basetgz="$RECHNER_BASE" -d "$suite" -m "$mirror" --tmpdir=/var/tmp --bindmount="$release" \
    --extra-repo="deb [signed-by=$release/signatures/openpgp-key.asc] file://$release/apt ./" \
    --no-install-purge-test "$new_deb" >"$root/piuparts.log" 2>&1 \
    || { grep -v ' DEBUG: ' "$root/piuparts.log" | tail -n 30 >&2; fail "piuparts: installing $version from $release/apt, upgrading to $new_version and purging failed (above)"; }
  grep -qF "Setting up rechner ($version)" "$root/piuparts.log" && grep -qF "PASS: Installation, upgrade and purging tests." "$root/piuparts.log" \
    || fail "piuparts did not install rechner $version from $release/apt and upgrade it: $(grep -E 'PASS|SKIP|upgrade' "$root/piuparts.log" | tail -n 3)"
  echo "package: $version installs from its apt repository, upgrades to $new_version and purges without a file left (piuparts)"
else
  apt-get install --simulate "$deb" >/dev/null || fail "the dependencies of $deb cannot be met"
  apt-get install --simulate "$new_deb" >/dev/null || fail "the dependencies of $new_deb cannot be met"
  echo "package: dependencies of $version and $new_version can be met (installed only with --install)"
fi
