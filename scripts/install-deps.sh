#!/usr/bin/env bash
# Installs the Debian packages a job needs, only those missing: debian/control's
# Build-Depends as apt-get build-dep reads them (without the tests' own, the
# nocheck profile, for a build without tests), and what else the job needs.
# Usage: scripts/install-deps.sh run|test|release|bench|windows|fresh
set -euo pipefail
. "$(dirname "$0")/lib.sh"

build_deps=nocheck   # nocheck, all or none
# What the package Depends on beyond its libraries (Arial's metric twin, Qt's
# German texts and its Wayland plugin), for running from the build tree.
packages=(qt6-wayland qt6-translations-l10n fonts-liberation)
windows=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 zip nsis)
optional=()   # only where the release has them (NAME>=VERSION: that version or later)
case "${1:-run}" in
  run) ;;
  windows) build_deps=none packages=("${windows[@]}") ;;
  test)
    # Every check's tools (AppStream's composer needs the SVG loader).
    build_deps=all
    packages+=(clang libclang-rt-dev clang-tidy cppcheck
               binutils file appstream appstream-compose librsvg2-common
               devscripts lintian autopkgtest piuparts
               xvfb xauth x11-utils weston
               orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core
               dbus openbox xdotool python3 python3-gi gir1.2-atspi-2.0
               xz-utils faketime "${windows[@]}" googletest x11-xkb-utils
               gnupg osslsigncode openssl python3-yaml softhsm2 gnutls-bin libengine-pkcs11-openssl
               diffoscope-minimal reprotest
               qt6-gtk-platformtheme qt6ct fonts-cantarell fonts-noto-core
               xdg-desktop-portal-gnome libglib2.0-bin dconf-gsettings-backend gsettings-desktop-schemas)
    # Wine runs the Windows tests (not every release has it); Qt 6's KDE
    # platform theme (Debian 12's plasma-integration is Qt 5's).
    optional=(wine wine64 "plasma-integration>=6") ;;
  release)
    # the packages, the apt repository, the signatures, dch
    build_deps=all
    packages=(dpkg-dev blhc apt-utils devscripts libdistro-info-perl file xz-utils "${windows[@]}" gnupg
              osslsigncode openssl)
    [ -z "${RECHNER_AUTHENTICODE_PKCS11_MODULE:-}" ] || packages+=(libengine-pkcs11-openssl gnutls-bin) ;;
  bench) packages+=(xvfb xauth libx11-dev gcc dbus python3-gi) ;;
  fresh) build_deps=none packages=(mmdebstrap debian-archive-keyring tar xz-utils) ;;   # the fresh roots
  *) echo "usage: $0 run|test|release|bench|windows|fresh" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
# The optional packages dpkg lacks and apt's lists offer (in the version
# asked); asked again after apt-get update, as a fresh machine has no lists.
optional_missing() {
  local p candidate
  for p in "${optional[@]}"; do
    installed "${p%%>=*}" && continue
    candidate=$(apt-cache policy "${p%%>=*}" 2>/dev/null | awk '$1 == "Candidate:" && $2 != "(none)" { print $2 }')
    [ -n "$candidate" ] && { [[ $p != *'>='* ]] || dpkg --compare-versions "$candidate" ge "${p#*>=}"; } && echo "${p%%>=*}"
  done
}
mapfile -t extra < <(optional_missing)

# What the build dependencies still need, as apt-get simulates it (no root).
profile=()
[ "$build_deps" != nocheck ] || profile=(-P nocheck)
build_deps_missing=false
if [ "$build_deps" != none ]; then
  if ! answer=$(apt-get -s build-dep "${profile[@]}" "$RECHNER_ROOT" 2>&1) || grep '^Inst ' <<<"$answer" >/dev/null; then
    build_deps_missing=true
  fi
fi
locale_missing=false   # the tests also run in German
if [ "${1:-run}" = test ] && ! locale -a 2>/dev/null | grep -i '^de_DE\.utf-\?8$' >/dev/null; then
  locale_missing=true
fi
[ ${#missing[@]} -gt 0 ] || [ ${#extra[@]} -gt 0 ] || [ "$build_deps_missing" = true ] || [ "$locale_missing" = true ] || exit 0

# Installing needs root: as root, otherwise through sudo.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    lacking=("${missing[@]}" "${extra[@]}")
    [ "$build_deps_missing" = false ] || lacking+=("Build-Abhängigkeiten aus debian/control")
    [ "$locale_missing" = false ] || lacking+=("die Locale de_DE.UTF-8")
    echo "Es fehlt: ${lacking[*]}. Ohne sudo kann nur root das einrichten. Führen Sie bitte einmal als root" \
      "aus: su -c '$RECHNER_ROOT/scripts/install-deps.sh ${1:-run}' – danach diesen Befehl noch einmal als Sie selbst." >&2
    exit 1
  fi
fi
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq --no-install-recommends)
if [ ${#missing[@]} -gt 0 ] || [ "$build_deps_missing" = true ] || [ ${#extra[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get update -qq
  mapfile -t extra < <(optional_missing)
fi
if [ "$build_deps_missing" = true ]; then
  echo "Installing the build dependencies (debian/control)"
  "${apt[@]}" build-dep "${profile[@]}" "$RECHNER_ROOT" >/dev/null
fi
missing+=("${extra[@]}")
[ ${#missing[@]} -eq 0 ] || { echo "Installing: ${missing[*]}"; "${apt[@]}" install "${missing[@]}"; }
if [ "$locale_missing" = true ]; then
  "${as_root[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  "${as_root[@]}" locale-gen >/dev/null
fi
