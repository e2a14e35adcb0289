#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian (bookworm, the default,
# trixie or testing): ./test.sh (with ARGUMENTS) in a minbase root from
# mmdebstrap, from this tree's source tarball, then ./run.sh without a
# display. --package-build first builds the package there with only what
# apt-get build-dep installs. Root only.
# Usage: scripts/fresh-debian.sh [--package-build] [bookworm|trixie|testing [ARGUMENTS...]]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
package_build=false
[ "${1:-}" != --package-build ] || { package_build=true; shift; }
[ "$(id -u)" -eq 0 ] || { echo "fresh-debian: braucht root (mount, chroot); bitte als root ausführen." >&2; exit 1; }

release=${1:-bookworm}
tests=("${@:2}")
[[ $release =~ ^(bookworm|trixie|testing)$ ]] \
  || { echo "usage: $0 [--package-build] [bookworm|trixie|testing [./test.sh's ARGUMENTS...]]" >&2; exit 2; }
cache=${RECHNER_FRESH_CACHE:-/var/cache/rechner-fresh-debian}
base="$cache/$release.tar.gz"
start=$(date +%s)

# (One at a time: CI makes its roots side by side.)
flock /var/lock/rechner-fresh-debian scripts/install-deps.sh fresh

# This machine's archives (main, -updates, -security) as "URI suite" pairs
# for the release wanted: the same mirrors carry every release.
sources=$(apt-cache policy | awk -v want="$release" '$2 ~ /^(https?|file):/ && $3 ~ /^(bullseye|bookworm|trixie|forky|testing)(-updates|-security)?\/main$/ {
  split($3, s, "/"); sub(/^[a-z]+/, want, s[1]); print $2, s[1] }' | sort -u)
mirror=$(awk -v want="$release" '$2 == want { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || fail "apt knows no Debian archive on this machine"

# Testing's indexes expire after a week, which mirrors syncing less often
# outlive; the roots are thrown away, so dpkg need not sync each file.
if [ ! -s "$base" ]; then
  echo "fresh-debian: making the Debian $release minbase root (once) from $mirror"
  mkdir -p "$cache"
  options=(--dpkgopt=force-unsafe-io)
  [ "$release" != testing ] || options+=(--aptopt='Acquire::Check-Valid-Until "false"')
  mapfile -t lines < <(awk '{ print "deb", $1, $2, "main" }' <<<"$sources")
  mmdebstrap --quiet --variant=minbase "${options[@]}" "$release" "$cache/$release.part.tar.gz" "${lines[@]}" \
    || { rm -f "$cache/$release.part.tar.gz"; exit 1; }
  mv "$cache/$release.part.tar.gz" "$base"
fi

work=$(mktemp -d /var/tmp/rechner-fresh.XXXXXX)
root="$work/root"
cleanup() {   # (every mount is below the root's own)
  umount -R "$root" 2>/dev/null || umount -R -l "$root" 2>/dev/null || true
  grep -q " $work/" /proc/mounts || rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$root"
tar -C "$root" -xf "$base"

cp -L /etc/resolv.conf "$root/etc/resolv.conf"

scripts/dist.sh --worktree "$work" >/dev/null
src=$(unpack_source "$(only_file "source tarball" "$work"/rechner-*.tar.xz)" "$root/src")
src=${src#"$root"}

# For CI: the base tarball for piuparts, and a copy unpacked as the clean
# testbed for the package's autopkgtest.
testbed=
if [ -n "${CI:-}" ]; then
  testbed=/var/tmp/testbed
  cp "$base" "$root/var/tmp/base.tar.gz"
  mkdir -p "$root$testbed"
  tar -C "$root$testbed" -xf "$base"
  cp -L /etc/resolv.conf "$root$testbed/etc/resolv.conf"
fi

# Each root a mount point, in which a mount namespace can be made (the
# speech check makes one, so that its Orca sees no other root's).
for dir in "$root" ${testbed:+"$root$testbed"}; do
  mount --bind "$dir" "$dir"
  mount -t proc proc "$dir/proc"
  mount -t sysfs sysfs "$dir/sys"
  mount --rbind /dev "$dir/dev" && mount --make-rslave "$dir/dev"
done

# A clean environment; CI goes in, so that the package is installed there.
inside() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${CI:+CI="$CI"} ${testbed:+RECHNER_TESTBED="$testbed" RECHNER_BASE=/var/tmp/base.tar.gz} /bin/bash -c "cd $src && $1"
}

if [ "$package_build" = true ]; then
  echo "fresh-debian: the Debian package, built with what apt-get build-dep installs and nothing else"
  inside "cp -a . /var/tmp/package && cd /var/tmp/package && apt-get update -qq \
    && DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq ./ >/dev/null \
    && { dpkg-buildpackage -us -uc -b >../package.log 2>&1 || { tail -n 40 ../package.log >&2; exit 1; }; } \
    && cd / && rm -rf /var/tmp/package /var/tmp/package.log /var/tmp/rechner_*"
fi

echo "fresh-debian: ./test.sh${tests[*]:+ ${tests[*]}} in a fresh Debian $release minbase root, from the source tarball"
inside "./test.sh ${tests[*]}"

echo "fresh-debian: ./run.sh without a display"
status=0
message=$(inside ./run.sh 2>&1 >/dev/null) || status=$?
[ "$status" -ne 0 ] && grep -q 'keine grafische Anzeige' <<<"$message" \
  || fail "./run.sh without a display exited $status with: $message"
echo "fresh-debian: Debian $release passed in $(( $(date +%s) - start )) s"
