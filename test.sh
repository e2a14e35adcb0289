#!/usr/bin/env bash
# Installs what is missing, then: builds with sanitizers and runs every unit
# and window test, once in the C locale and once in German; runs the static
# analysers, fuzzes each fuzz target for 20 s; builds the release once,
# signed with throwaway keys, and has reprotest rebuild it from its
# signatures alone and compare the bytes; builds the release after it (a
# version further); checks the release's source package and Debian package
# (hardening, its files, lintian; in CI's fresh roots, systems to spare, also
# the package's autopkgtest, which starts the installed program on X11 and
# Wayland and listens to it with the screen reader Orca, and piuparts: the
# install from the first release's apt repository, the upgrade to the second
# and the purge; elsewhere Orca listens to the package's program as that
# test does); then builds the Windows program and runs its tests under Wine
# (where the Debian release has Wine), and installs, updates and uninstalls
# the two releases' installers there.
#
# ./test.sh --fresh-system, as CI runs it in a fresh root of the Debian
# releases after the first (scripts/fresh-debian.sh), runs only what can
# come out otherwise on another release: the install, the build and the
# tests, the two releases (signed with a throwaway OpenPGP key, unsigned
# for Windows) and their packages, the screen reader, and Wine. The static
# analysis, the fuzzing and the reproducibility check depend on this
# project's code, not on the release, and run once, in Debian 12's root.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/lib.sh
case "${1:-}" in
  "") fresh=false ;;
  --fresh-system) fresh=true ;;
  *) echo "usage: $0 [--fresh-system]" >&2; exit 2 ;;
esac

scripts/install-deps.sh test

# The "dev" preset of CMakePresets.json: Debug, tests, sanitizers, -Werror.
cmake --preset dev
cmake --build --preset dev

# The unit and window tests first, so that they fail first and fast.
LC_ALL=C.UTF-8 ctest --preset dev
LC_ALL=de_DE.UTF-8 ctest --preset dev
ctest --preset desktops   # the layout under desktops' settings, installed above

# The releases' packages are built without their build-time run of the
# tests: they ran above, and the package's own run of them is tried where
# it is built from its build dependencies alone (scripts/fresh-debian.sh
# --package-build).
export DEB_BUILD_OPTIONS=nocheck
install=()
if [ "$fresh" = false ]; then
  # Static analysis of the program's own sources (not the tests, nor the
  # Windows window, whose headers this build does not read), by the dev
  # build's compile commands; any finding fails. cppcheck reads no Qt
  # header: the Qt macros it needs are in scripts/cppcheck-qt.h.
  run-clang-tidy -p build/dev -quiet -extra-arg=-Wno-unknown-warning-option \
    "^$PWD/(runtime|engine|conversion|window)/(qt/)?[^/]*\.cpp\$" >build/dev/clang-tidy.log 2>&1 \
    || { cat build/dev/clang-tidy.log; exit 1; }
  cppcheck --quiet --error-exitcode=1 --std=c++20 --language=c++ --enable=warning,performance,portability,style \
    --inline-suppr --suppress=missingIncludeSystem --suppress=unusedFunction --suppress=useStlAlgorithm \
    --suppress='*:*/usr/include/*' --suppress=normalCheckLevelMaxBranches --include=scripts/cppcheck-qt.h -I . \
    {runtime,engine,conversion,window,window/qt}/*.cpp
  cmake --preset fuzz >/dev/null && cmake --build --preset fuzz && ctest --preset fuzz   # 20 s each
  scripts/check-signing.sh build/releases/this
  scripts/check-reproducible.sh build/releases/this
else
  # One release and the one after it, signed with a throwaway OpenPGP key
  # (the first one's apt repository must be, for apt to install from it);
  # with winget's manifests for the Windows checks.
  keys=$(mktemp -d)
  trap 'GNUPGHOME="$keys/gnupg" gpgconf --kill all 2>/dev/null; rm -rf "$keys"' EXIT
  RECHNER_GPG_KEY=$(throwaway_openpgp_key "$keys/gnupg")
  export GNUPGHOME="$keys/gnupg" RECHNER_GPG_KEY
  RECHNER_RELEASE_URL=https://example.invalid/rechner/$(rechner_version) scripts/release.sh build/releases/this
fi
# In CI's fresh roots, which give a root's tarball for piuparts, the
# package is installed there as on a user's system, and its autopkgtest
# has Orca listen to it; elsewhere Orca listens to the package's program.
[ -z "${RECHNER_BASE:-}" ] || install=(--install)
scripts/next-release.sh build/releases/this build/releases/next
scripts/check-release.sh "${install[@]}" build/releases/this build/releases/next
[ ${#install[@]} -gt 0 ] || debian/tests/speech build/releases/this/rechner_*_amd64.deb
scripts/test-windows.sh build/releases/this build/releases/next
