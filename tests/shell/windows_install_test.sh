#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of the test's own,
# made afresh: for each way of installing (for everyone, the default, into
# Program Files; for the player alone, /CurrentUser, into
# %LOCALAPPDATA%\Programs) the silent install (/S) puts every file, the
# Start-menu entry and the Add/Remove Programs entry in place; the
# installed selvarinth-headless.exe plays the installed game image and
# keeps its book-keeping in %LOCALAPPDATA%\selvarinth, writing nothing
# beside itself; the silent uninstall removes every installed file and
# both entries and leaves the book-keeping. Then the zip's copy, which
# keeps its book-keeping beside the program.
#
# windows_install_test.sh PACKAGE_DIR PREFIX
#   PACKAGE_DIR  build/windows-package (the installer and the zip's folder)
#   PREFIX       the Wine prefix to make, e.g. build/win32/wine-install
# Exit 0 on success, 77 (skipped) where Wine or its 32-bit part is missing.
set -uo pipefail

package=$(cd "${1:?usage: windows_install_test.sh PACKAGE_DIR PREFIX}" && pwd)
prefix=$(realpath -m "${2:?usage: windows_install_test.sh PACKAGE_DIR PREFIX}")
setup=$(ls "$package"/selvarinth-*-setup.exe 2>/dev/null | head -1)
zip_copy=$(ls -d "$package"/selvarinth-*-win32 2>/dev/null | head -1)
[ -f "$setup" ] || { echo "FAIL: no installer in $package" >&2; exit 1; }
[ -d "$zip_copy" ] || { echo "FAIL: no zip folder in $package" >&2; exit 1; }

for tool in wine wineserver wineboot flock; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done
if command -v dpkg-query >/dev/null &&
   ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIPPED: wine32 is not installed: the 32-bit installer cannot run under Wine"; exit 77
fi

work=$(mktemp -d /tmp/selvarinth-wine-install-XXXXXX)
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
# No desktop integration, and no offer to fetch Mono or Gecko.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$(dirname "$prefix")"
exec 8>"$prefix.lock"
flock -w 600 8 || { echo "FAIL: the Wine prefix $prefix is held by another run for 10 minutes" >&2; exit 1; }
cleanup() {
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f" >&2; tail -20 "$f" >&2; }; done
  exit 1
}

rm -rf "$prefix"
wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot could not make the prefix"
wineserver -w

# A Windows folder as a path here.
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
# A variable of the prefix's Windows environment.
windows_variable() { wine cmd /c echo "%${1}%" 2>/dev/null | tr -d '\r'; }
# The uninstall entry's value NAME in the 32-bit registry view of ROOT.
entry() {
  wine reg query "$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\SELVARINTH" /v "$2" /reg:32 2>/dev/null |
    tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

local_appdata=$(windows_variable LOCALAPPDATA)
[ -n "$local_appdata" ] && [ "$local_appdata" != "%LOCALAPPDATA%" ] || fail "LOCALAPPDATA is not set in the prefix"
book_keeping=$(unix_path "$local_appdata\\selvarinth")
nvram=$book_keeping/SLVR52_F.DAT
installed_files="selvarinth.exe selvarinth-headless.exe SLVR52_F.EXP README-Windows.txt LICENSE.txt THIRD-PARTY.txt installed-copy.txt uninstall.exe"
# Key In once, so the book-keeping holds credits.
printf '150 down F8\n156 down F9\n160 up F9\n162 up F8\n' >"$work/keyin.txt"
script_windows=$(winepath -w "$work/keyin.txt" 2>/dev/null | tr -d '\r')

for way in everyone player; do
  if [ "$way" = everyone ]; then
    options=() root=HKLM folder_variable=ProgramFiles\(x86\) start_menu_variable=ProgramData
    start_menu_folder='Microsoft\Windows\Start Menu\Programs'
  else
    options=(/CurrentUser) root=HKCU folder_variable=LOCALAPPDATA start_menu_variable=APPDATA
    start_menu_folder='Microsoft\Windows\Start Menu\Programs'
  fi
  windows_folder=$(windows_variable "$folder_variable")
  [ "$way" = player ] && windows_folder="$windows_folder\\Programs"
  windows_folder="$windows_folder\\SELVARINTH"
  folder=$(unix_path "$windows_folder")
  shortcut=$(unix_path "$(windows_variable "$start_menu_variable")\\$start_menu_folder\\SELVARINTH.lnk")

  timeout 300 wine "$setup" /S "${options[@]}" >"$work/setup-$way.log" 2>&1 || fail "the silent install ($way) failed"
  wineserver -w
  for file in $installed_files; do
    [ -f "$folder/$file" ] || fail "the install ($way) lacks $windows_folder\\$file"
  done
  [ -f "$shortcut" ] || fail "the install ($way) made no Start-menu entry at $shortcut"
  [ "$(entry "$root" InstallLocation)" = "$windows_folder" ] ||
    fail "no Add/Remove Programs entry in $root for $windows_folder ($way): '$(entry "$root" InstallLocation)'"
  entry "$root" UninstallString | grep -qF "$windows_folder\\uninstall.exe" || fail "the entry's UninstallString ($way)"
  cmp -s "$folder/SLVR52_F.EXP" "$zip_copy/SLVR52_F.EXP" || fail "the installed game image is not the package's ($way)"

  # The installed runner, without --dir: the installed image, the
  # book-keeping in the player's data folder.
  rm -rf "$book_keeping"
  (cd "$work" && timeout 120 wine "$windows_folder\\selvarinth-headless.exe" --frames 260 --input "$script_windows" \
     --png "250:$(winepath -w "$work/$way.png" | tr -d '\r')") >"$work/run-$way.log" 2>&1 ||
    fail "the installed runner failed ($way)"
  [ -s "$work/$way.png" ] || fail "the installed runner wrote no screenshot ($way)"
  [ "$(stat -c %s "$nvram" 2>/dev/null)" = 2048 ] || fail "no 2048-byte book-keeping at $nvram ($way)"
  [ -z "$(find "$folder" -name 'SLVR52_F.DAT*')" ] || fail "book-keeping was written beside the installed program ($way)"
  cp "$nvram" "$work/nvram-$way"

  uninstaller="$windows_folder\\uninstall.exe"
  timeout 300 wine "$uninstaller" /S "${options[@]}" >"$work/uninstall-$way.log" 2>&1 || fail "the silent uninstall ($way) failed"
  # The uninstaller runs on from a copy of itself: wait for it.
  wineserver -w
  [ ! -e "$folder" ] || fail "the uninstall ($way) left $(find "$folder" | tr '\n' ' ')"
  [ ! -e "$shortcut" ] || fail "the uninstall ($way) left the Start-menu entry"
  [ -z "$(entry "$root" InstallLocation)" ] || fail "the uninstall ($way) left the Add/Remove Programs entry"
  cmp -s "$nvram" "$work/nvram-$way" || fail "the uninstall ($way) did not leave the book-keeping as it was"
  echo "PASS: install for $way into $windows_folder, play, uninstall; the book-keeping stays in $local_appdata\\selvarinth"
done

# The zip's copy keeps its book-keeping beside the program, and leaves the
# installed copy's alone.
cp -r "$zip_copy" "$work/zip"
cp "$nvram" "$work/nvram-before"
(cd "$work" && timeout 120 wine "$work/zip/selvarinth-headless.exe" --frames 60) >"$work/run-zip.log" 2>&1 ||
  fail "the zip's runner failed"
[ "$(stat -c %s "$work/zip/SLVR52_F.DAT" 2>/dev/null)" = 2048 ] || fail "the zip's copy kept no book-keeping beside itself"
cmp -s "$nvram" "$work/nvram-before" || fail "the zip's copy wrote the installed copy's book-keeping"
echo "PASS: the zip's copy keeps its book-keeping beside selvarinth.exe"
