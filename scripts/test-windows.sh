#!/usr/bin/env bash
# Builds rechner.exe and its tests for Windows and runs them under Wine, then
# checks RELEASE's downloads (default build/releases/this) as they ship and,
# in a fresh prefix, installs, updates to NEXT (default build/releases/next),
# moves and uninstalls them. Wine runs without address-space randomisation
# where allowed: with it, about one start in 4,000 died in Wine's start-up.
# Usage: scripts/test-windows.sh [RELEASE [NEXT]]
set -euo pipefail
if [ -z "${RECHNER_FIXED_ADDRESSES:-}" ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  exec env RECHNER_FIXED_ADDRESSES=1 setarch "$(uname -m)" -R "$0" "$@"
fi
release=$(realpath -m "${1:-$(dirname "$0")/../build/releases/this}")
next=$(realpath -m "${2:-$(dirname "$0")/../build/releases/next}")
cd "$(dirname "$0")/.."
. scripts/lib.sh

scripts/install-deps.sh test
cmake --preset windows >/dev/null
cmake --build --preset windows

build=build/windows
setup=$(only_file "installer in $release (scripts/check-signing.sh and scripts/next-release.sh make the releases)" "$release"/rechner-*-setup.exe)
new_setup=$(only_file "installer in $next" "$next"/rechner-*-setup.exe)
version=$(basename "$setup" -setup.exe) version=${version#rechner-}
new_version=$(basename "$new_setup" -setup.exe) new_version=${new_version#rechner-}

work=$(mktemp -d)
cleanup() {
  WINEPREFIX="$PWD/$build/wineprefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$work/installed" wineserver -k 2>/dev/null || true
  end_started
  rm -rf "$work"
}
trap cleanup EXIT
package=rechner-$version-windows-x64
for zip in "$release/$package.zip" "$next/rechner-$new_version-windows-x64.zip"; do (cd "$work" && cmake -E tar xf "$zip"); done
contents=$(cd "$work" && find "$package" | LC_ALL=C sort | tr '\n' ' ')
[ "$contents" = "$package $package/Barrierefreiheit.txt $package/COPYING.txt $package/LIESMICH.txt $package/rechner.exe " ] \
  || fail "the zip holds: $contents"
cmp -s "$work/$package/rechner.exe" "$release/rechner.exe" || fail "the zip holds another rechner.exe than the release's"
echo "test-windows: $package.zip holds the release's rechner.exe, COPYING.txt, LIESMICH.txt and Barrierefreiheit.txt"

# As a security review reads it: ASLR (64-bit), NX and terminal-server
# awareness, libssp's stack protector and fortified calls, and imports of
# known DLLs alone (which Windows never takes from the program's folder).
pe=$(x86_64-w64-mingw32-objdump -p "$release/rechner.exe")
characteristics=$((16#$(awk '$1 == "DllCharacteristics" { print $2 }' <<<"$pe")))
for flag in 0x20:HIGH_ENTROPY_VA 0x40:DYNAMIC_BASE 0x100:NX_COMPAT 0x8000:TERMINAL_SERVER_AWARE; do
  (( characteristics & ${flag%%:*} )) || fail "rechner.exe is not marked ${flag#*:} (DllCharacteristics $(printf %#x "$characteristics"))"
done
grep -qa 'stack smashing detected' "$release/rechner.exe" || fail "rechner.exe has no stack protector (no __stack_chk_fail in it)"
grep -qa 'buffer overflow detected' "$release/rechner.exe" || fail "rechner.exe has no fortified calls (no __chk_fail in it)"
known=" advapi32 combase comdlg32 gdi32 gdiplus imagehlp imm32 kernel32 msctf msvcrt normaliz nsi ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi user32 wldap32 ws2_32 "
for dll in $(awk '/DLL Name:/ { print tolower($3) }' <<<"$pe"); do
  [[ $known == *" ${dll%.dll} "* ]] || fail "rechner.exe imports $dll, which is no known DLL: Windows would look for it in the program's folder first"
done
echo "test-windows: rechner.exe is hardened (DllCharacteristics $(printf %#x "$characteristics"), stack protector, fortified calls) and imports known DLLs only"

# winget's manifests: the installer by its hash; the product code and the
# return codes are the Apps key and statuses the installer shows below.
read -r digest product_code returns < <(python3 -c 'import sys, yaml
m = yaml.safe_load(open(sys.argv[1]))
print(m["Installers"][0]["InstallerSha256"], m["ProductCode"],
      ",".join("%s:%s" % (r["InstallerReturnCode"], r["ReturnResponse"]) for r in m["ExpectedReturnCodes"]))' \
  "$(only_file "winget installer manifest" "$release"/winget/*.installer.yaml)")
[ "$digest" = "$(sha256sum "$setup" | cut -d' ' -f1 | tr a-f A-F)" ] \
  || fail "winget's installer manifest names another installer than $(basename "$setup")"
[ "$returns" = "4:packageInUse,5:installInProgress,6:invalidParameter" ] \
  || fail "winget's installer manifest gives the return codes $returns, not those the installer ends with below"
echo "test-windows: winget's manifests name $(basename "$setup") (product code $product_code)"

if ! command -v wine >/dev/null; then
  ! apt-cache policy wine 2>/dev/null | grep '^ *Candidate: [^(]' >/dev/null || fail "this Debian release offers Wine, but it is not installed"
  echo "test-windows: this Debian release has no Wine; the Windows program, its tests and installer are built, not run"
  exit 0
fi

start_display "$work/xvfb.log" 1920x1200   # room for the window at a message font of 200 %
setxkbmap de   # read by Wine's server when it starts: umlauts typed arrive
openbox >/dev/null 2>&1 &
started+=($!)

[ -f "$build/wineprefix/system.reg" ] || echo "test-windows: making the Wine prefix $build/wineprefix"
wine_prefix "$PWD/$build/wineprefix"
LC_ALL=de_DE.UTF-8 ctest --test-dir "$build" --output-on-failure
wine "$build/tests/reader_tests.exe" --gtest_brief=1 --gtest_filter='ForeignPrograms.*' "$(winepath -w "$release/rechner.exe")" \
  || fail "the shipped rechner.exe failed the foreign programs' tests above"
echo "test-windows: the release's rechner.exe ran no foreign click and loaded no DLL put beside it"

# The installers, as an administrator runs them, in a prefix of their own.
wine_prefix "$work/installed"
drive="$WINEPREFIX/drive_c"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
link="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Rechner.lnk"
publisher=$(rechner_identity RECHNER_PUBLISHER)

# run STATUS STEP FOLDER VERSION PROGRAM ARGS...: PROGRAM must end with
# STATUS (after 0, Wine settles); then VERSION is installed in FOLDER, unless
# "". Its messages go to the terminal (4), also when Wine's go to a log.
exec 4>&2
run() {
  local status=$1 step=$2 folder=$3 version=$4 got=0
  shift 4
  wine "$@" || got=$?
  {
    [ "$got" -eq "$status" ] || fail "$step: $(basename "$1") $* ended with status $got, not $status"
    [ "$status" -ne 0 ] || wineserver -w
    [ -z "$folder" ] || WINEDEBUG=-all in_folder "$step" "$folder" "$version"
  } 2>&4
}
in_folder() {   # in_folder STEP FOLDER VERSION: one copy of VERSION, in FOLDER, registered
  local step=$1 folder=$2 version=$3 path unix copies registered value
  path=${folder#C:\\} path=${path//\\//}   # C:\A\B is drive_c/A/B
  copies=$(cd "$drive" && find . -iname rechner.exe | sort | tr '\n' ' ')
  [ "$copies" = "./$path/rechner.exe " ] || fail "$step: rechner.exe should be in $folder alone, but is in: $copies"
  unix="$drive/$path"
  cmp -s "$unix/rechner.exe" "$work/rechner-$version-windows-x64/rechner.exe" || fail "$step: $folder holds another rechner.exe than $version's"
  for file in COPYING.txt Barrierefreiheit.txt uninstall.exe; do
    [ -f "$unix/$file" ] || fail "$step: $folder lacks $file"
  done
  [ -f "$link" ] || fail "$step: no Start-menu entry"
  registered=$(wine reg query "$key" | tr -d '\r')
  for value in "DisplayName    REG_SZ    Rechner" "DisplayVersion    REG_SZ    $version" \
               "Publisher    REG_SZ    $publisher" "InstallLocation    REG_SZ    $folder" \
               "UninstallString    REG_SZ    \"$folder\\uninstall.exe\"" \
               "QuietUninstallString    REG_SZ    \"$folder\\uninstall.exe\" /S" \
               "DisplayIcon    REG_SZ    $folder\\rechner.exe,0" \
               "EstimatedSize    REG_DWORD    $(printf %#x $(( ($(cat "$unix"/{rechner.exe,COPYING.txt,Barrierefreiheit.txt,uninstall.exe} | wc -c) + 1023) / 1024 )))"; do
    grep -qF -- "$value" <<<"$registered" || fail "$step: not registered under Apps: $value (registered: $registered)"
  done
}
# secured STEP FOLDER LOG: the installer asked icacls (which Wine only
# logs, into LOG) for Program Files' permissions on FOLDER.
secured() {
  local step=$1 folder=$2 log=$3 want ran
  ran=$(grep -F 'icacls.exe" ' "$log" | sed 's/.*stub: //; s/\\\\/\\/g') || true
  for want in "\"$folder\" \"/inheritance:r\" \"/grant:r\" \"*S-1-5-32-544:(OI)(CI)F\" \"*S-1-5-18:(OI)(CI)F\" \"*S-1-5-32-545:(OI)(CI)RX\"" \
              "\"$folder\" \"/setowner\" \"*S-1-5-32-544\" \"/T\""; do
    grep -qF -- "$want" <<<"$ran" || fail "$step: the installer did not secure $folder with icacls $want; it ran: ${ran:-no icacls}"
  done
}

chosen='C:\Werkzeuge\Rechner' moved='C:\Anderswo\Rechner'
mkdir -p "$drive/Daten"
echo "Eigene Datei" >"$drive/Daten/brief.txt"
run 6 "install $version into a folder with other files" "" "" "$setup" /S '/D=C:\Daten'
wineserver -w
[ "$(ls "$drive/Daten")" = brief.txt ] || fail "install into a folder with other files: C:\Daten now holds: $(ls "$drive/Daten")"
[ -z "$(cd "$drive" && find . -iname rechner.exe)" ] || fail "install into a folder with other files: installed all the same"
WINEDEBUG=fixme+icacls run 0 "install $version into $chosen" "$chosen" "$version" "$setup" /S "/D=$chosen" 2>"$work/icacls.log"
secured "install $version into $chosen" "$chosen" "$work/icacls.log"
# The uninstaller the installer writes is signed, also past the end.
if [ -f "$release/signatures/uninstall.exe.pem" ]; then
  for when in "" +40d; do verify_authenticode "$release.ca.pem" "$drive/Werkzeuge/Rechner/uninstall.exe" $when; done
  echo "test-windows: the installed uninstaller's signature verifies, also past its certificate's end"
fi
run 0 "install $version again" "$chosen" "$version" "$setup" /S
echo "test-windows: $version refused C:\Daten, which holds a file of its own, installed into $chosen, secured as Program Files is, and again over itself"

# The update stops, changing nothing, while Rechner or another installer runs.
while IFS='|' read -r -u 3 status what program window; do   # (the table on 3: Wine gets no stdin of it)
  wine "$program" &
  running=$!
  timeout 120 xdotool search --sync --name "$window" >/dev/null || fail "update while $what runs: no window from $program"
  run "$status" "update while $what runs" "$chosen" "$version" "$new_setup" /S
  kill "$running"
  wineserver -w
done 3<<EOT
4|Rechner|$chosen\\rechner.exe|^Form1\$
5|another installer|$new_setup|^Installation von Rechner\$
EOT
echo "test-windows: $new_version's installer ended with 4 while Rechner ran and 5 while another installer ran, changing nothing"

run 0 "update to $new_version" "$chosen" "$new_version" "$new_setup" /S
WINEDEBUG=fixme+icacls run 0 "move to $moved" "$moved" "$new_version" "$new_setup" /S "/D=$moved" 2>"$work/icacls.log"
secured "move to $moved" "$moved" "$work/icacls.log"
[ ! -e "$drive/Werkzeuge/Rechner" ] || fail "move to $moved: left behind in $chosen: $(ls "$drive/Werkzeuge/Rechner")"
echo "test-windows: updated to $new_version in $chosen, then moved to $moved: one copy, one Apps entry"

wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Rechner.lnk' 2>"$work/start.log" \
  || fail "start from the Start-menu entry: Windows could not start it: $(tail -n 3 "$work/start.log" | tr '\n' ' ')"
window=$(timeout 120 xdotool search --sync --name '^Form1$' | head -n 1) || fail "start from the Start-menu entry: no Rechner window came"
pid=$(xdotool getwindowpid "$window") && started_as=$(tr '\0' ' ' <"/proc/$pid/cmdline") \
  || fail "start from the Start-menu entry: the window $window names no process"
grep -qiF "$moved\\rechner.exe" <<<"$started_as" || fail "start from the Start-menu entry: it started $started_as, not $moved\\rechner.exe"
# Run in place (_?=), the uninstaller's own status comes back.
run 4 "uninstall while Rechner runs" "$moved" "$new_version" "$moved\\uninstall.exe" /S "_?=$moved"
kill "$pid"
wineserver -w
echo "test-windows: the Start-menu entry started $moved\\rechner.exe (window $window); the uninstaller waited for it to end"

run 0 "uninstall" "" "" "$moved\\uninstall.exe" /S
copies=$(cd "$drive" && find . -iname rechner.exe)
[ -z "$copies" ] || fail "uninstall: left behind: $copies"
[ ! -e "$drive/Anderswo/Rechner" ] || fail "uninstall: left behind: $(ls "$drive/Anderswo/Rechner")"
[ ! -e "$link" ] || fail "uninstall: left behind: the Start-menu entry"
! wine reg query "$key" >/dev/null 2>&1 || fail "uninstall: left behind: the registration under Apps"
echo "test-windows: uninstalled silently, nothing left behind"
wineserver -k
