#!/usr/bin/env bash
# Builds the release into OUT (default build/dist) from the source tarball,
# as anyone can build it again, signed with what it is given, and writes OUT
# only once the whole release is made. What it holds, how it stays the same
# bytes and its settings: docs/releasing.md.
# Usage: scripts/release.sh [OUT]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$RECHNER_ROOT"
out=${1:-build/dist}
require_committed release

scripts/install-deps.sh release
SOURCE_DATE_EPOCH=$(source_date_epoch)
export SOURCE_DATE_EPOCH
version=$(rechner_version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
made="$work/out"
export RECHNER_SIGNATURES_OUT="$made/signatures"
mkdir -p "$made"

# What signs, checked before the build.
gpg_key=${RECHNER_GPG_KEY:-}
signatures=${RECHNER_SIGNATURES:+$(realpath -m "$RECHNER_SIGNATURES")}
authenticode=
if [ -n "$signatures" ]; then
  export RECHNER_SIGNATURES="$signatures"
  [ -z "$gpg_key${RECHNER_AUTHENTICODE_P12:-}${RECHNER_AUTHENTICODE_PKCS11_MODULE:-}" ] \
    || fail "RECHNER_SIGNATURES attaches a release's published signatures; it takes no key (unset RECHNER_GPG_KEY and RECHNER_AUTHENTICODE_*)"
  [ -d "$signatures" ] || fail "RECHNER_SIGNATURES: no folder $signatures"
  ls "$signatures"/*.pem >/dev/null 2>&1 && authenticode=yes
  ls "$signatures"/*.asc >/dev/null 2>&1 || [ -n "$authenticode" ] || fail "$signatures holds no signatures (*.pem, *.asc)"
elif [ -n "${RECHNER_AUTHENTICODE_P12:-}${RECHNER_AUTHENTICODE_PKCS11_MODULE:-}" ]; then
  authenticode=yes
fi
[ -z "$authenticode" ] || scripts/authenticode.sh check
[ -z "$gpg_key" ] || scripts/openpgp.sh check

quietly() {   # quietly STEP COMMAND...: its output only when it fails
  "${@:2}" >"$work/log" 2>&1 || { tail -n 25 "$work/log" | grep -v '^\[' >&2; fail "$1 failed"; }
}

scripts/dist.sh "$made" >/dev/null
src=$(unpack_source "$made/rechner-$version.tar.xz" "$work")

# Debian's source package and the package built from it, as Debian's
# builders build it (tests included unless DEB_BUILD_OPTIONS=nocheck).
echo "release: the Debian source package, and the package built from it"
cp "$made/rechner_$version.orig.tar.xz" "$work/"
chmod -R u+rwX,go=rX "$src"   # the same debian tarball under any umask
(cd "$src" && DEB_BUILD_OPTIONS="noautodbgsym ${DEB_BUILD_OPTIONS:-}" \
   quietly "the Debian package" dpkg-buildpackage -us -uc)
# Debian's hardening flags on every compile and link, as blhc reads the log.
blhc --all "$work/log" >"$work/blhc" 2>&1 || { head -n 5 "$work/blhc" >&2; fail "the Debian package's build lacks hardening flags (blhc)"; }
package=rechner_$version-1
(cd "$work" && cp "$package.dsc" "$package.debian.tar.xz" "${package}_amd64".{deb,changes,buildinfo} "$made/")

echo "release: rechner.exe, the portable zip and the installer${authenticode:+, signed}"
quietly "configuring the Windows build" cmake -S "$src" --preset windows -B "$work/windows" \
  -DRECHNER_TESTS=OFF -DRECHNER_WERROR=OFF -DRECHNER_SIGN_COMMAND="${authenticode:+$src/scripts/authenticode.sh}" \
  -DRECHNER_RELEASE_URL="${RECHNER_RELEASE_URL:-}"
quietly "the Windows build" cmake --build "$work/windows"
cp "$work/windows/rechner.exe" "$work/windows/rechner-$version-windows-x64.zip" \
  "$work/windows/rechner-$version-setup.exe" "$made/"
[ -z "${RECHNER_RELEASE_URL:-}" ] || cp -r "$work/windows/winget" "$made/"

echo "$SOURCE_DATE_EPOCH" >"$made/SOURCE_DATE_EPOCH"
commit=$(cat "$src/.source-commit")
[[ $commit != *'$Format'* ]] || commit="unknown (not made from a git clone)"
echo "$commit" >"$made/SOURCE_COMMIT"
downloads=("rechner-$version.tar.xz" "${package}_amd64.deb" "rechner_$version.orig.tar.xz" "$package.debian.tar.xz"
           "$package.dsc" rechner.exe "rechner-$version-windows-x64.zip" "rechner-$version-setup.exe")
(cd "$made" && sha256sum "${downloads[@]}" >SHA256SUMS)

# A flat apt repository (suite "./"), its Release dated with the source.
mkdir -p "$made/apt"
cp "$made/${package}_amd64.deb" "$made/apt/"
(cd "$made/apt" && dpkg-scanpackages --multiversion . /dev/null >Packages 2>/dev/null)
publisher=$(rechner_identity RECHNER_PUBLISHER)
date=$(LC_ALL=C date -u -d "@$SOURCE_DATE_EPOCH" '+%a, %d %b %Y %H:%M:%S UTC')
(cd "$made/apt" && apt-ftparchive -o APT::FTPArchive::MD5=false -o APT::FTPArchive::SHA1=false \
   -o "APT::FTPArchive::Release::Origin=$publisher" -o "APT::FTPArchive::Release::Label=$publisher" \
   -o APT::FTPArchive::Release::Architectures=amd64 -o "APT::FTPArchive::Release::Date=$date" \
   -o "APT::FTPArchive::Release::Description=Rechner $version, the Debian package" release . >"$work/Release")
mv "$work/Release" "$made/apt/Release"

if [ -n "$gpg_key" ] || { [ -n "$signatures" ] && compgen -G "$signatures/*.asc" >/dev/null; }; then
  scripts/openpgp.sh "$made"
else
  echo "release: no RECHNER_GPG_KEY: SHA256SUMS, the tarball and the apt repository in apt/ are not signed (no InRelease); apt refuses it unless told to trust it"
fi

[ -n "${RECHNER_RELEASE_URL:-}" ] || echo "release: RECHNER_RELEASE_URL is not set, so no winget manifests are written"
[ -n "$authenticode" ] || echo "release: no Authenticode key: the Windows programs are not signed"

# Into OUT, replacing what an earlier release left there.
mkdir -p "$out"
rm -rf "$out/signatures" "$out/winget" "$out/apt" "$out"/*.asc
cp -r "$made"/. "$out/"
echo "release: $out (commit $commit, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
cat "$out/SHA256SUMS"
