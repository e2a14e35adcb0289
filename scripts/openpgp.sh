#!/usr/bin/env bash
# OpenPGP for a release, run by scripts/release.sh:
#   openpgp.sh check   RECHNER_GPG_KEY can sign (there, in date, unlocked)
#   openpgp.sh DIR     signs SHA256SUMS, the source tarball and apt/Release
#                      (as apt/InRelease), or with RECHNER_SIGNATURES and no
#                      key attaches those that fit; copies in DIR/signatures/
set -euo pipefail
. "$(dirname "$0")/lib.sh"
key=${RECHNER_GPG_KEY:-} signatures=${RECHNER_SIGNATURES:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" = check ]; then
  listing=$(gpg --batch --with-colons --list-secret-keys -- "$key" 2>/dev/null) \
    || fail "RECHNER_GPG_KEY=$key: no such secret key in ${GNUPGHOME:-~/.gnupg}"
  case $(awk -F: '$1 == "sec" { print $2; exit }' <<<"$listing") in
    e) fail "RECHNER_GPG_KEY=$key: the key has expired" ;;
    r) fail "RECHNER_GPG_KEY=$key: the key is revoked" ;;
  esac
  pinentry=()
  [ -t 0 ] || pinentry=(--pinentry-mode error)
  # (Into a file of its own: gpg removes its output file when it fails.)
  echo probe | gpg --batch --yes "${pinentry[@]}" --local-user "$key" --detach-sign -o "$work/probe" 2>/dev/null \
    || fail "RECHNER_GPG_KEY=$key: the key cannot sign (locked: its passphrase is not at hand?)"
  exit 0
fi
[ $# -eq 1 ] && [ -f "$1/SHA256SUMS" ] && [ -f "$1/apt/Release" ] || { echo "usage: $0 check | DIR (a release built)" >&2; exit 2; }
dir=$1
tarball=$(basename "$(only_file "source tarball in $dir" "$dir"/rechner-*.tar.xz)")
mkdir -p "$dir/signatures"
if [ -n "$key" ]; then
  for f in SHA256SUMS "$tarball"; do
    gpg --batch --yes --armor --local-user "$key" --detach-sign -o "$dir/$f.asc" "$dir/$f"
  done
  gpg --batch --yes --local-user "$key" --digest-algo SHA512 --clearsign -o "$dir/apt/InRelease" "$dir/apt/Release"
  gpg --batch --armor --export "$key" >"$dir/signatures/openpgp-key.asc"
else
  [ -s "$signatures/openpgp-key.asc" ] || fail "$signatures has OpenPGP signatures but not the key they were made with (openpgp-key.asc)"
  GNUPGHOME=$work gpg --batch --dearmor <"$signatures/openpgp-key.asc" >"$work/keyring.gpg"
  for f in SHA256SUMS "$tarball"; do
    [ -f "$signatures/$f.asc" ] || fail "$signatures has no signature $f.asc"
    gpgv --keyring "$work/keyring.gpg" "$signatures/$f.asc" "$dir/$f" >/dev/null 2>&1 \
      || fail "the signature $signatures/$f.asc does not fit this build's $f"
    cp "$signatures/$f.asc" "$dir/"
  done
  [ -f "$signatures/InRelease" ] || fail "$signatures has no InRelease, the apt repository's signature"
  gpgv --keyring "$work/keyring.gpg" --output "$work/InRelease.text" "$signatures/InRelease" >/dev/null 2>&1 \
    && cmp -s "$work/InRelease.text" "$dir/apt/Release" \
    || fail "the signature $signatures/InRelease does not fit this build's apt/Release"
  cp "$signatures/InRelease" "$dir/apt/"
  cp "$signatures/openpgp-key.asc" "$dir/signatures/"
fi
cp "$dir/SHA256SUMS.asc" "$dir/$tarball.asc" "$dir/apt/InRelease" "$dir/signatures/"
