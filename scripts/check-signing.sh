#!/usr/bin/env bash
# Makes the release from this tree signed with throwaway keys (a test CA,
# a time-stamp service of its own, a PKCS#11 token) and checks its
# signatures, now and past the certificate's end, and that bad keys and
# signatures are refused. Keeps it in KEEP (default build/releases/this),
# the test CA's certificate in KEEP.ca.pem.
# Usage: scripts/check-signing.sh [KEEP]
set -euo pipefail
keep=$(realpath -m "${1:-$(dirname "$0")/../build/releases/this}")
cd "$(dirname "$0")/.."
. scripts/lib.sh

scripts/install-deps.sh test
work=$(mktemp -d /var/tmp/rechner-signing.XXXXXX)
keys="$work/keys"
cleanup() {
  local home
  for home in "$keys"/gnupg-*; do [ -d "$home" ] && GNUPGHOME="$home" gpgconf --kill all 2>/dev/null; done
  end_started
  rm -rf "$work"
}
trap cleanup EXIT

scripts/dist.sh --worktree "$work" >/dev/null
src=$(unpack_source "$(only_file "source tarball" "$work"/rechner-*.tar.xz)" "$work/first")

# Throwaway keys: OpenPGP and a test CA's PKCS#12 certificates, good and bad.
mkdir -m 700 "$keys"
gpg_key=$(throwaway_openpgp_key "$keys/gnupg-good")
gpg_expired=$(throwaway_openpgp_key "$keys/gnupg-expired" faketime -f -3d)
gpg_locked=$(passphrase=geheim throwaway_openpgp_key "$keys/gnupg-locked")
password=$(openssl rand -hex 16)
printf '%s' "$password" >"$keys/password"
openssl req -x509 -newkey rsa:3072 -nodes -keyout "$keys/ca.key" -out "$keys/ca.pem" -days 365 \
  -subj '/CN=Rechner Test CA' -addext basicConstraints=critical,CA:TRUE \
  -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
# certificate NAME USAGE [faketime ...]: $keys/NAME.p12 for USAGE, valid
# $days days (30), its key $key (rsa:3072), signed with $digest (sha256).
certificate() {
  local name=$1 usage=$2; shift 2
  "$@" openssl req -x509 -newkey "${key:-rsa:3072}" -nodes -keyout "$keys/$name.key" -out "$keys/$name.pem" \
    -subj "/CN=Rechner $name" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" "-${digest:-sha256}" -days "${days:-30}" \
    -addext basicConstraints=CA:FALSE -addext keyUsage=critical,digitalSignature -addext "extendedKeyUsage=$usage" 2>/dev/null
  openssl pkcs12 -export -inkey "$keys/$name.key" -in "$keys/$name.pem" -certfile "$keys/ca.pem" \
    -out "$keys/$name.p12" -passout "file:$keys/password"
}
certificate signing codeSigning
certificate web serverAuth
certificate expired codeSigning faketime -f -40d
digest=sha1 certificate sha1 codeSigning
key=rsa:2048 certificate short codeSigning
days=365 certificate tsa critical,timeStamping
url=https://example.invalid/rechner/$(rechner_version)

# The time-stamp service, on a free port of this machine.
cat >"$keys/tsa.cnf" <<EOT
[ tsa ]
default_tsa = rechner
[ rechner ]
serial = $keys/tsa.serial
signer_cert = $keys/tsa.pem
signer_key = $keys/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256
ess_cert_id_alg = sha256
EOT
echo 01 >"$keys/tsa.serial"
scripts/timestamp-server.py "$keys/tsa.cnf" "$keys/tsa.port" &
started+=($!)
wait_for 30 "the time-stamp service to take requests" test -s "$keys/tsa.port"
timestamps=http://127.0.0.1:$(cat "$keys/tsa.port")/

echo "check-signing: first build, signed (TZ=UTC, umask 022, C.UTF-8, $(id -un))"
(umask 022 && cd "$src" && TZ=UTC LC_ALL=C.UTF-8 GNUPGHOME="$keys/gnupg-good" RECHNER_GPG_KEY="$gpg_key" \
   RECHNER_AUTHENTICODE_P12="$keys/signing.p12" RECHNER_AUTHENTICODE_PASSWORD="$password" RECHNER_RELEASE_URL="$url" \
   RECHNER_TIMESTAMP_URL="$timestamps" scripts/release.sh "$work/first/out" >"$work/first.log" 2>&1) \
  || { tail -n 30 "$work/first.log" >&2; fail "the first build failed"; }
! grep -rqF -e "$password" -e "PRIVATE KEY" "$work/first.log" "$work/first/out" || fail "a password or a private key is in the release or its log"

# (The OpenPGP signatures are verified as check-reproducible.sh attaches them.)
first="$work/first/out"
version=${url##*/}
# 40 days on, the time stamp keeps them valid; one without is refused.
for when in "" +40d; do
  for f in rechner.exe "rechner-$version-setup.exe"; do verify_authenticode "$keys/ca.pem" "$first/$f" $when; done
done
osslsigncode remove-signature -in "$first/rechner.exe" -out "$work/unsigned.exe" >/dev/null
osslsigncode sign -pkcs12 "$keys/signing.p12" -readpass "$keys/password" -h sha256 -in "$work/unsigned.exe" \
  -out "$work/unstamped.exe" >/dev/null
if faketime -f +40d osslsigncode verify -CAfile "$keys/ca.pem" -in "$work/unstamped.exe" >/dev/null 2>&1; then
  fail "a signature without a time stamp still verified after its certificate expired: the check past the end proves nothing"
fi
echo "check-signing: osslsigncode verifies rechner.exe and the installer, also past the certificate's end"

# The same key on a PKCS#11 token signs; a token that is not there stops it.
export SOFTHSM2_CONF="$keys/softhsm2.conf"
mkdir -m 700 "$keys/tokens"
printf 'directories.tokendir = %s\nobjectstore.backend = file\n' "$keys/tokens" >"$SOFTHSM2_CONF"
module=$(ls /usr/lib/softhsm/libsofthsm2.so /usr/lib/*/softhsm/libsofthsm2.so 2>/dev/null | head -n 1)
softhsm2-util --init-token --free --label rechner --pin "$password" --so-pin "$password" >/dev/null
openssl pkcs8 -topk8 -nocrypt -in "$keys/signing.key" -out "$keys/signing.pk8"
softhsm2-util --import "$keys/signing.pk8" --token rechner --label signing --id 01 --pin "$password" >/dev/null
GNUTLS_PIN=$password p11tool --provider "$module" --login --write --load-certificate "$keys/signing.pem" --label signing \
  --id 01 "pkcs11:token=rechner" >/dev/null 2>&1 || fail "the test certificate could not be put on the token"
token() {   # token LABEL: the settings for the token LABEL's key and certificate
  echo RECHNER_AUTHENTICODE_PKCS11_MODULE="$module" RECHNER_AUTHENTICODE_PASSWORD="$password" \
    RECHNER_AUTHENTICODE_PKCS11_KEY="pkcs11:token=$1;object=signing;type=private" \
    RECHNER_AUTHENTICODE_PKCS11_CERT="pkcs11:token=$1;object=signing;type=cert" RECHNER_TIMESTAMP_URL="$timestamps"
}
cp "$work/unsigned.exe" "$work/token.exe"
# shellcheck disable=SC2046
(export $(token rechner) RECHNER_SIGNATURES_OUT="$work/token-signatures"
 scripts/authenticode.sh check && scripts/authenticode.sh rechner.exe "$work/token.exe") >"$work/token.log" 2>&1 \
  || { cat "$work/token.log" >&2; fail "the PKCS#11 token did not sign"; }
verify_authenticode "$keys/ca.pem" "$work/token.exe"
echo "check-signing: a PKCS#11 token's certificate is checked and its key signs rechner.exe, time-stamped"

# Bad keys and signatures: release.sh stops, saying which, and writes
# nothing; another file's published signature is refused by the step that
# attaches it, which leaves the file as it was.
cp -r "$first/signatures" "$work/mismatched"
cp "$first/signatures/uninstall.exe.pem" "$work/mismatched/rechner.exe.pem"
sed 's/^Date: .*/Date: Thu, 01 Jan 2026 00:00:00 UTC/' "$first/apt/Release" \
  | GNUPGHOME="$keys/gnupg-good" gpg --batch --yes --clearsign -o "$work/mismatched/InRelease" 2>/dev/null
mkdir "$work/attached" && cp -r "$first/SHA256SUMS" "$first"/rechner-*.tar.xz "$first/apt" "$work/attached/"
rm "$work/attached/apt/InRelease"
cp "$work/unsigned.exe" "$work/attached/rechner.exe"
p12() { echo RECHNER_AUTHENTICODE_P12="$keys/$1.p12" RECHNER_AUTHENTICODE_PASSWORD="$password"; }
release="DEB_BUILD_OPTIONS=nocheck scripts/release.sh $work/refused"
attach="RECHNER_SIGNATURES=$work/mismatched RECHNER_SIGNATURES_OUT=$work/attached/out scripts"
while IFS='|' read -r what says command; do
  # shellcheck disable=SC2086
  if message=$(cd "$src" && env $command 2>&1 </dev/null); then
    fail "$what: ${command##*scripts/} did not stop"
  fi
  grep -qF -- "$says" <<<"$message" || fail "$what: not \"$says\" but: $(tail -n 3 <<<"$message")"
  [ ! -e "$work/refused" ] || fail "$what: release.sh wrote $work/refused"
  ! grep -qF "$password" <<<"$message" || fail "$what: the password was said"
done <<EOT
a missing OpenPGP key|no such secret key|GNUPGHOME=$keys/gnupg-good RECHNER_GPG_KEY=0x0123456789ABCDEF $release
an expired OpenPGP key|the key has expired|GNUPGHOME=$keys/gnupg-expired RECHNER_GPG_KEY=$gpg_expired $release
a locked OpenPGP key|cannot sign (locked|GNUPGHOME=$keys/gnupg-locked RECHNER_GPG_KEY=$gpg_locked $release
a wrong password|is not the password of|RECHNER_AUTHENTICODE_P12=$keys/signing.p12 RECHNER_AUTHENTICODE_PASSWORD=falsch $release
a certificate for web servers|is not for code signing|$(p12 web) $release
an expired certificate|has expired|$(p12 expired) $release
a certificate signed with SHA-1|is signed with SHA-1|$(p12 sha1) RECHNER_TIMESTAMP_URL=$timestamps $release
an RSA key of 2048 bits|is RSA with 2048 bits|$(p12 short) RECHNER_TIMESTAMP_URL=$timestamps $release
signing without a time stamp|no RECHNER_TIMESTAMP_URL|$(p12 signing) $release
a missing PKCS#12 file|no readable file|RECHNER_AUTHENTICODE_P12=$keys/none.p12 RECHNER_AUTHENTICODE_PASSWORD=x $release
a token that is not there|cannot be read from the PKCS#11 token|$(token anderes) $release
a PKCS#11 module that is not there|no PKCS#11 module|RECHNER_AUTHENTICODE_PKCS11_MODULE=$keys/none.so RECHNER_AUTHENTICODE_PKCS11_KEY=pkcs11:object=k RECHNER_AUTHENTICODE_PKCS11_CERT=pkcs11:object=c $release
signatures with a key|it takes no key|RECHNER_SIGNATURES=$first/signatures $(p12 signing) $release
another file's signature for rechner.exe|does not fit this build's rechner.exe|$attach/authenticode.sh rechner.exe $work/attached/rechner.exe
another file's signature for apt/Release|does not fit this build's apt/Release|$attach/openpgp.sh $work/attached
EOT
cmp -s "$work/unsigned.exe" "$work/attached/rechner.exe" && [ ! -e "$work/attached/apt/InRelease" ] \
  || fail "a signature that was refused was attached all the same"
echo "check-signing: bad keys, certificates and signatures stop release.sh with their message, writing nothing"
rm -rf "$keep" && mkdir -p "$(dirname "$keep")" && mv "$first" "$keep"
cp "$keys/ca.pem" "$keep.ca.pem"
echo "check-signing: the signed release is kept in $keep, the test CA's certificate in $keep.ca.pem"
