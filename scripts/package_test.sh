#!/usr/bin/env bash
# The Debian package from a built tree: made with CPack, its contents and
# declared dependencies checked, its dependencies checked against this
# machine (dpkg --dry-run), unpacked into a scratch root, and the unpacked
# headless runner run on the unpacked game image as an installed copy: the
# image from share/selvarinth, the book-keeping written to the user's data
# folder, nothing written into the installed folders.
#
# package_test.sh BUILD_DIR
set -euo pipefail
build=${1:-build/release}
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$build"/selvarinth_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/selvarinth_*.deb)
scratch=$(mktemp -d /tmp/selvarinth-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libx11-6 libc6 libstdc++6; do
  grep -q "$package" <<<"$depends" || fail "the package does not declare $package: $depends"
done
dpkg --dry-run -i "$deb" >"$scratch/dry-run.log" 2>&1 || { cat "$scratch/dry-run.log"; fail "dpkg would not install the package"; }

dpkg -x "$deb" "$scratch/root"
for file in usr/bin/selvarinth usr/bin/selvarinth-headless usr/share/selvarinth/SLVR52_F.EXP \
            usr/share/applications/selvarinth.desktop usr/share/icons/hicolor/scalable/apps/selvarinth.svg; do
  [ -f "$scratch/root/$file" ] || fail "the package lacks /$file"
done
grep -q '^Exec=selvarinth$' "$scratch/root/usr/share/applications/selvarinth.desktop" || fail "the desktop entry's Exec"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/root/usr/share/applications/selvarinth.desktop" || fail "the desktop entry is not valid"
fi
"$scratch/root/usr/bin/selvarinth" --version | grep -q "^selvarinth " || fail "the installed program's --version"

# The installed folders as a real install leaves them: not the user's to write.
chmod -R a-w "$scratch/root/usr"
XDG_DATA_HOME="$scratch/data" "$scratch/root/usr/bin/selvarinth-headless" --frames 300 \
  --png "300:$scratch/shot.png" >"$scratch/run.log" 2>&1 || { cat "$scratch/run.log"; fail "the installed runner failed"; }
[ -s "$scratch/shot.png" ] || fail "the installed runner wrote no screenshot"
nvram=$scratch/data/selvarinth/SLVR52_F.DAT
[ "$(stat -c %s "$nvram" 2>/dev/null)" = 2048 ] || { cat "$scratch/run.log"; fail "no 2048-byte NVRAM file at $nvram"; }
[ "$(stat -c %a "$scratch/data/selvarinth")" = 700 ] || fail "the user's data folder is not 0700"
[ -z "$(find "$scratch/root" -name 'SLVR52_F.DAT*')" ] || fail "an NVRAM file was written into the installed folders"
chmod -R u+w "$scratch/root"
echo "PASS: $(basename "$deb")"
