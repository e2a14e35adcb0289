#!/usr/bin/env bash
# Listens to the program with Orca, in German and in English, as a blind user
# would (scripts/speech-keys.py presses the keys): Orca must say what each
# key did and sqrt's error message once a box, from Qt 6.8 on no role word alone.
# Usage: scripts/check-speech.sh [PROGRAM|PACKAGE.deb]   (default: the Release build)
# RECHNER_SPEECH_LOG=DIR keeps every process's log; RECHNER_SPEECH_TRIES (8)
# and RECHNER_SPEECH_LANGUAGES ("de en") change the boxes and the languages.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

if [ "${1:-}" = --session ]; then
  binary=$2 tries=$3 work=$4 keys=$5 roles=$6
  trap end_started EXIT
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
  started+=($!)
  # (Without a window manager the window never gets the focus; openbox runs
  # its start-up command once it manages the display.)
  openbox --startup "touch $work/openbox.ready" >"$work/openbox.log" 2>&1 &
  started+=($!)
  wait_for 60 "openbox to manage the display" test -e "$work/openbox.ready" \
    || { echo "speech-keys: step \"openbox starts\": $(cat "$work/openbox.log")" >&2; exit 1; }
  # Its log (level 5) holds every text it is given, at once.
  mkdir -p "$work/speechd"
  speech-dispatcher --run-single --timeout 0 -l 5 -L "$work/speechd" >"$work/speechd.log" 2>&1 &
  started+=($!)
  wait_for 30 "speech-dispatcher's socket" test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" \
    || { echo "speech-keys: step \"speech-dispatcher starts\": $(cat "$work/speechd.log")" >&2; exit 1; }
  orca --disable braille --disable braille-monitor --debug-file "$work/orca.log" >"$work/orca.out" 2>&1 &
  started+=($!)
  /usr/bin/python3 scripts/speech-keys.py "$binary" "$work/rechner.log" "$work/speechd/speech-dispatcher.log" "$tries" "$keys" "$roles" &
  started+=($!)
  wait "${started[-1]}"
  exit 0
fi

scripts/install-deps.sh test
tries=${RECHNER_SPEECH_TRIES:-8}
top=$(mktemp -d)
trap 'end_started; rm -rf "$top"' EXIT
binary=$(realpath "${1:-build/release/rechner}")
if [[ $binary == *.deb ]]; then
  dpkg-deb -x "$binary" "$top/package" || fail "$binary cannot be unpacked"
  binary=$top/package/usr/bin/rechner
fi
[ -x "$binary" ] || fail "no program at $binary"

unset WAYLAND_DISPLAY QT_QPA_PLATFORM
start_display "$top/xvfb.log"

# Qt 6.8 and later announce without a notification object, so no role word.
qt=$(dpkg-query -W -f='${Version}\n' 'libqt6core6*' 2>/dev/null | head -n 1) roles=allowed
! dpkg --compare-versions "${qt:-0}" ge 6.8 || roles=none
failed=false
for language in ${RECHNER_SPEECH_LANGUAGES:-de en}; do
  work=$top/$language
  # A home of its own; espeak-ng speaks into ALSA's null device (without a
  # sound card speech-dispatcher would hang). Orca speaks German or English.
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  locale=de_DE.UTF-8 keys=all
  [ $language = de ] || locale=C.UTF-8 keys=errors
  export LANG=$locale LC_ALL=$locale LANGUAGE=$language
  echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOT'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "de"
DisableAutoSpawn
EOT

  status=0
  # Orca does not start while its user runs another Orca (the user's own, or
  # a check's in a root beside this one): its processes of their own, in
  # which a user other than root is root.
  ns=(unshare --pid --kill-child --mount-proc)
  [ "$(id -u)" -eq 0 ] || ns=(unshare --user --map-root-user --pid --kill-child --mount-proc)
  timeout 600 "${ns[@]}" dbus-run-session -- bash "$0" --session "$binary" "$tries" "$work" $keys "$roles" 2>"$work/session.log" || status=$?
  # The logs, not the session's runtime folder: its sockets and the mounts
  # its portals bring up (the document portal's) cannot be copied.
  [ -z "${RECHNER_SPEECH_LOG:-}" ] || { mkdir -p "$RECHNER_SPEECH_LOG/$language"; cp -r "$work"/*.log "$work"/*.out "$work/speechd" "$RECHNER_SPEECH_LOG/$language/"; }
  orca=$(tr '\n' ' ' <"$work/orca.out" 2>/dev/null || true)
  [ $status -eq 0 ] || { failed=true; echo "check-speech: Orca ($language): $(grep -h '^speech-keys:' "$work/session.log" || echo "the session ended with $status before the last key")${orca:+; Orca wrote: $orca}" >&2; }
done
[ "$failed" = false ]
