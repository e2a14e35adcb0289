#!/usr/bin/env bash
# Writes the source tarball rechner-VERSION.tar.xz into OUT (default
# build/dist), and Debian's orig tarball beside it (the same without
# debian/): in a clone the files git tracks and those it does not ignore,
# refused with changes not committed unless --worktree, their commit in
# .source-commit; outside a clone every file but build/.
# Usage: scripts/dist.sh [--worktree] [OUT]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$RECHNER_ROOT"
worktree=false
if [ "${1:-}" = --worktree ]; then worktree=true; shift; fi
out=${1:-build/dist}
epoch=$(source_date_epoch)
name=rechner-$(rechner_version)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

if in_clone; then
  [ "$worktree" = true ] || require_committed dist
  git ls-files -z --cached --others --exclude-standard \
    | while IFS= read -r -d '' f; do if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi; done \
    | tar --null -T - -cf - | tar -C "$stage" -xf -
  commit=$(git rev-parse HEAD)
  [ -z "$(git status --porcelain)" ] || commit="$commit with changes not committed"
  echo "$commit" >"$stage/.source-commit"
else
  find . \( -path ./build -o -path ./.git \) -prune -o \( -type f -o -type l \) -print0 \
    | tar --null -T - -cf - | tar -C "$stage" -xf -
fi

mkdir -p "$out"
files=$(cd "$stage" && find . \( -type f -o -type l \) -print | sed 's|^\./||' | LC_ALL=C sort)
pack() {   # pack TARBALL: the files listed on standard input, under $name/
  LC_ALL=C tar -C "$stage" --format=gnu --no-recursion --verbatim-files-from -T - \
    --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode='u=rwX,go=rX' \
    --transform="s|^|$name/|" -cf - | xz -T1 -6 -c >"$1.part"
  mv "$1.part" "$1"
}
pack "$out/$name.tar.xz" <<<"$files"
grep -v '^debian/' <<<"$files" | pack "$out/rechner_${name#rechner-}.orig.tar.xz"
echo "dist: $out/$name.tar.xz and $out/rechner_${name#rechner-}.orig.tar.xz"
