#!/usr/bin/env bash
# Builds RELEASE (default build/releases/this, a signed release made by
# scripts/check-signing.sh) again as anyone can rebuild a published
# release, and compares every file byte for byte, signatures included (but
# the package build's own record, .buildinfo and .changes): Debian's
# reprotest runs scripts/release.sh in the release's source tarball,
# unpacked, with no key, only the release's signatures folder and the
# address its winget manifests name, varying what a build must not depend
# on (clock, time zone, locale, umask, build path, home, environment,
# kernel, CPUs), and takes RELEASE itself as the build to compare with.
# Usage: scripts/check-reproducible.sh [RELEASE]
set -euo pipefail
release=$(realpath -m "${1:-$(dirname "$0")/../build/releases/this}")
cd "$(dirname "$0")/.."
. scripts/lib.sh
tarball=$(only_file "source tarball in $release (scripts/check-signing.sh makes the release)" "$release"/rechner-*.tar.xz)
[ -d "$release/signatures" ] || fail "no signatures folder in $release (scripts/check-signing.sh makes a signed release)"

scripts/install-deps.sh reproducible
work=$(mktemp -d /var/tmp/rechner-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
src=$(unpack_source "$tarball" "$work")

# The build to compare with: RELEASE as reprotest lays out a build's
# artefacts (source-root/, then their path in the source tree).
rebuilt=build/rebuilt
mkdir -p "$work/control/source-root/build"
cp -a "$release" "$work/control/source-root/$rebuilt"
rm "$work/control/source-root/$rebuilt"/*.buildinfo "$work/control/source-root/$rebuilt"/*.changes

# The package's tests ran with the release's build: here it is built
# without them. File order, user and host name are not varied: that takes
# FUSE, other users or root privileges reprotest does not use here.
url=
[ ! -d "$release/winget" ] || url=$(scripts/winget.py url "$release/winget")
echo "check-reproducible: reprotest rebuilds $(basename "$tarball") from its signatures alone"
SOURCE_DATE_EPOCH=$(cat "$release/SOURCE_DATE_EPOCH") RECHNER_SIGNATURES="$release/signatures" \
  RECHNER_RELEASE_URL="$url" DEB_BUILD_OPTIONS=nocheck \
  reprotest --vary=-fileordering,-user_group,-domain_host --min-cpus=2 --control-build "$work/control" \
    --store-dir "$work/store" -s "$src" \
    "scripts/release.sh $rebuilt && rm $rebuilt/*.buildinfo $rebuilt/*.changes" "$rebuilt" -- null \
    >"$work/reprotest.log" 2>&1 \
  || { grep -v '^\[\|^perl: \|^	L' "$work/reprotest.log" | tail -n 60 >&2; fail "reprotest: the rebuild differs from $release (above)"; }
echo "check-reproducible: the rebuild gave the same bytes, signatures included (SOURCE_DATE_EPOCH=$(cat "$release/SOURCE_DATE_EPOCH")):"
sed 's/^/  /' "$release/SHA256SUMS"
