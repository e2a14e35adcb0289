# What the scripts share (bash; source it). RECHNER_ROOT is the project's top.
RECHNER_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# rechner_identity NAME: a setting of project.conf, read afresh each time.
rechner_identity() { (. "$RECHNER_ROOT/project.conf" && printf '%s\n' "${!1}"); }
rechner_version() { rechner_identity RECHNER_VERSION; }

# fail MESSAGE: says MESSAGE after the script's name and ends the script.
fail() { echo "$(basename "$0" .sh): $*" >&2; exit 1; }

# verify_authenticode CA FILE [WHEN]: FILE's signature and time stamp verify
# against CA, now or at faketime's WHEN.
verify_authenticode() {
  local when=() out
  [ -z "${3:-}" ] || when=(faketime -f "$3")
  out=$("${when[@]}" osslsigncode verify -CAfile "$1" -TSA-CAfile "$1" -in "$2" 2>&1) \
    || fail "osslsigncode does not verify $(basename "$2")${3:+ at $3}: $(tail -n 3 <<<"$out" | tr '\n' ' ')"
}

# unpack_source TARBALL DIR: unpacks a source or orig tarball into DIR and
# prints the tree's path.
unpack_source() {
  mkdir -p "$2" && tar -C "$2" -xJf "$1"
  local name
  name=$(basename "$1" .tar.xz) name=${name%.orig}
  echo "$2/${name/_/-}"
}

# Whether this tree is a git clone git can read (an unpacked tarball is not).
in_clone() { [ -e "$RECHNER_ROOT/.git" ] && command -v git >/dev/null 2>&1; }

# source_date_epoch: the time of the source, which reproducible builds write
# instead of the clock: SOURCE_DATE_EPOCH, else the last commit's time, else
# debian/changelog's newest date. A tree with neither is refused.
source_date_epoch() {
  local epoch=${SOURCE_DATE_EPOCH:-}
  [ -n "$epoch" ] || ! in_clone || epoch=$(git -C "$RECHNER_ROOT" log -1 --format=%ct 2>/dev/null) || epoch=
  [ -n "$epoch" ] || [ ! -f "$RECHNER_ROOT/debian/changelog" ] \
    || epoch=$(dpkg-parsechangelog -l "$RECHNER_ROOT/debian/changelog" -STimestamp 2>/dev/null) || epoch=
  [ -n "$epoch" ] || {
    echo "$(basename "$0"): the time of this tree's source is unknown (no .git, no date in debian/changelog);" \
      "refusing to stamp the release with today's date. Build it from a git clone, or set SOURCE_DATE_EPOCH." >&2
    return 1
  }
  echo "$epoch"
}

# require_committed WHO: in a clone, refuses (naming them) changes not
# committed, so that what WHO makes is the commit and nothing else.
require_committed() {
  in_clone || return 0
  local changes
  changes=$(git -C "$RECHNER_ROOT" status --porcelain --untracked-files=all) \
    || { echo "$1: git cannot tell whether the tree is committed" >&2; return 1; }
  [ -z "$changes" ] && return 0
  printf '%s: refused: the tree has changes that are not committed:\n%s\n%s: commit them (or remove them), then run it again.\n' \
    "$1" "$(sed 's/^/  /' <<<"$changes")" "$1" >&2
  return 1
}

# throwaway_openpgp_key HOME [COMMAND...]: a new signing key valid for a day
# in the new GNUPGHOME folder HOME, its passphrase $passphrase (or none);
# COMMAND (faketime, say) runs gpg. Prints its fingerprint.
throwaway_openpgp_key() {
  local home=$1
  shift
  mkdir -m 700 "$home"
  GNUPGHOME="$home" "$@" gpg --batch --pinentry-mode loopback --passphrase "${passphrase:-}" \
    --quick-gen-key "Rechner release test <release-test@example.invalid>" ed25519 sign 1d 2>/dev/null
  GNUPGHOME="$home" gpgconf --kill gpg-agent   # forgets the passphrase
  GNUPGHOME="$home" gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
}

# only_file WHAT FILE...: the one FILE matched, as a full path; fails saying
# there is no single WHAT.
only_file() {
  [ $# -eq 2 ] && [ -f "$2" ] || { echo "$(basename "$0"): no single $1" >&2; return 1; }
  realpath "$2"
}

# installed PACKAGE: whether dpkg has it installed.
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second
# until it succeeds; after SECONDS, fails saying WHAT did not happen.
wait_for() {
  local seconds=$1 what=$2 i
  shift 2
  for ((i = 0; i < seconds * 10; i++)); do "$@" && return 0; sleep 0.1; done
  echo "$(basename "$0"): waited $seconds s for $what" >&2
  return 1
}

# Background processes (started+=($!)), ended newest first by end_started:
# asked to end, made to after ten seconds.
started=()
end_started() {
  local i pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    kill "$pid" 2>/dev/null || continue
    timeout 10 tail -s 0.1 --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  started=()
}

# start_display LOG [SIZE]: a virtual X display of its own (Xvfb, 1024x768
# unless told; -noreset keeps its root window's properties), DISPLAY set once
# it takes clients; fails with Xvfb's log (LOG) when it does not come up.
start_display() {
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x24" -nolisten tcp -noreset 3>"$number" 2>"$1" &
  started+=($!)
  wait_for 60 "the virtual display" bash -c '[ -s "$1" ] || ! kill -0 "$2" 2>/dev/null' _ "$number" "${started[-1]}" || true
  [ -s "$number" ] || { rm -f "$number"; fail "the virtual display (Xvfb) did not come up; its log: $(cat "$1")"; }
  export DISPLAY=":$(head -n 1 "$number")"
  rm -f "$number"
}

# wine_prefix FOLDER: Wine's environment for a prefix of its own in FOLDER
# (made when new), without its log and its Mono and Gecko prompts.
wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
}

# median: of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
