#!/usr/bin/env bash
# Has reprotest rebuild RELEASE (default build/releases/this) from its source
# tarball and published signatures alone, varying what a build must not
# depend on, and compare every file (but the package's .buildinfo and .changes).
# Usage: scripts/check-reproducible.sh [RELEASE]
set -euo pipefail
release=$(realpath -m "${1:-$(dirname "$0")/../build/releases/this}")
cd "$(dirname "$0")/.."
. scripts/lib.sh
tarball=$(only_file "source tarball in $release (scripts/check-signing.sh makes the release)" "$release"/rechner-*.tar.xz)
[ -d "$release/signatures" ] || fail "no signatures folder in $release (scripts/check-signing.sh makes a signed release)"

scripts/install-deps.sh test
work=$(mktemp -d /var/tmp/rechner-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
src=$(unpack_source "$tarball" "$work")

# RELEASE laid out as reprotest lays out a build (source-root/PATH).
rebuilt=build/rebuilt
mkdir -p "$work/control/source-root/build"
cp -a "$release" "$work/control/source-root/$rebuilt"
rm "$work/control/source-root/$rebuilt"/*.buildinfo "$work/control/source-root/$rebuilt"/*.changes

# File order, user and host are not varied: that takes FUSE or root.
url=$(sed -n 's|^ *InstallerUrl: "\?\(.*\)/[^/]*$|\1|p' "$release"/winget/*.installer.yaml 2>/dev/null || true)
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
