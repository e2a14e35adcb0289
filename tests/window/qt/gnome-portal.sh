#!/usr/bin/env bash
# Runs a window test program beside the release's own settings portal and
# its GNOME backend, on a session bus and a dconf database of their own:
# GNOME's setting for LOOK is switched on before the program starts
# (gnome-theme: the theme "HighContrast", as GNOME 43's X11 session sets it;
# gnome-switch: High Contrast; gnome-large: Large Text at 1.5; gnome-dark:
# the dark style), and the program switches settings through gsettings while
# it runs. The backend is a GTK program and gets a virtual display; Qt
# itself draws offscreen.
# Where the release's portal or its GNOME backend is not installed, the
# program is not run, and the script exits with 77 (CTest's skip).
# Usage: gnome-portal.sh LOOK PROGRAM [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../scripts/lib.sh"
look=$1
shift
for program in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome /usr/bin/gsettings; do
  [ -x "$program" ] || { echo "gnome-portal: skipped: no $program here (scripts/install-deps.sh test installs it)"; exit 77; }
done
case $look in
  gnome-theme) setting="org.gnome.desktop.interface gtk-theme HighContrast" ;;
  gnome-switch) setting="org.gnome.desktop.a11y.interface high-contrast true" ;;
  gnome-large) setting="org.gnome.desktop.interface text-scaling-factor 1.5" ;;
  gnome-dark) setting="org.gnome.desktop.interface color-scheme prefer-dark" ;;
  *) fail "gnome-portal: no look $look" ;;
esac
work=$(mktemp -d)
trap 'end_started; rm -rf "$work"' EXIT
mkdir -m 700 "$work/config" "$work/run" "$work/data"
start_display "$work/xvfb.log"
# Set before the bus starts, so that the services it starts (dconf, the
# portal and its backends) share the test's settings and desktop. The bus
# forks away from the test's output, so that no service it starts keeps
# that open once the test has ended.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CURRENT_DESKTOP=GNOME
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
started+=("$bus")
# shellcheck disable=SC2086
gsettings set $setting
RECHNER_TEST_PORTAL=$look RECHNER_TEST_SETTINGS=gsettings "$@"
