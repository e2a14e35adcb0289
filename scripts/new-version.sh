#!/usr/bin/env bash
# Makes VERSION the project's version: project.conf, and dated entries atop
# NEWS, the AppStream releases and debian/changelog (by dch). Refuses, changing
# nothing, a version not MAJOR.MINOR.PATCH or not newer, and uncommitted changes.
# Usage: scripts/new-version.sh VERSION
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$RECHNER_ROOT"
[ $# -eq 1 ] || { echo "usage: $0 MAJOR.MINOR.PATCH" >&2; exit 2; }

number='(0|[1-9][0-9]*)'
new=$1
[[ $new =~ ^$number\.$number\.$number$ ]] || fail "\"$new\" is not a version of the form MAJOR.MINOR.PATCH, such as 1.2.0"
old=$(rechner_version)
dpkg --compare-versions "$new" gt "$old" || fail "$new is not newer than the current version $old"
require_committed new-version || exit 1
scripts/install-deps.sh release   # dch, and what the release after it needs

contact=$(rechner_identity RECHNER_CONTACT)
[ -n "$contact" ] || fail "project.conf sets no RECHNER_CONTACT"
today=$(date -u +%F)
metainfo=data/org.rechner.Rechner.metainfo.xml.in
grep -q '^  <releases>$' "$metainfo" || fail "$metainfo has no line '  <releases>'"

# All four files are written beside themselves first, then moved.
sed "s/^RECHNER_VERSION=\"$old\"\$/RECHNER_VERSION=\"$new\"/" project.conf >project.conf.new
cp debian/changelog debian/changelog.new
name=${contact% <*} email=${contact##*<}
DEBFULLNAME=$name DEBEMAIL=${email%>} dch --changelog debian/changelog.new --check-dirname-level 0 \
  --newversion "$new-1" --distribution unstable --force-distribution --urgency medium \
  "New upstream release $new. (What changed: write it here.)" </dev/null >debian/changelog.log 2>&1 \
  || { cat debian/changelog.log >&2; rm -f debian/changelog.new debian/changelog.log project.conf.new; fail "dch could not write the changelog entry"; }
rm -f debian/changelog.log
# NEWS: the new version's heading; it names what was gathered "Since OLD",
# or opens a section of its own after the first paragraph.
since=$(grep -cx "Since $old" NEWS || true)
awk -v old="Since $old" -v since="$since" -v heading="$new ($today)" '
  since && $0 == old { print heading; since = 0; done = 1; next }
  { print }
  !since && !done && /^$/ { print heading; print "- (What changed, for those who use Rechner: write it here.)"; print ""; done = 1 }' \
  NEWS >NEWS.new
awk -v version="$new" -v date="$today" '
  { print }
  /^  <releases>$/ {
    print "    <release version=\"" version "\" date=\"" date "\">"
    print "      <description>"
    print "        <p>(Was sich in dieser Version geändert hat: hier beschreiben.)</p>"
    print "      </description>"
    print "    </release>"
  }' "$metainfo" >"$metainfo.new"
for f in project.conf debian/changelog NEWS "$metainfo"; do mv "$f.new" "$f"; done
[ "$(rechner_version)" = "$new" ] || fail "project.conf could not be changed to $new"
echo "new-version: $old -> $new in project.conf, NEWS, $metainfo and debian/changelog;"
echo "new-version: describe the changes in the three new entries, commit, tag v$new, then scripts/release.sh"
