#!/usr/bin/env bash
# The Debian package from a built tree: made with CPack, its contents and
# declared dependencies checked, its dependencies checked against this
# machine (dpkg --dry-run), checked by the ecosystems' own tools (lintian,
# where any error or warning fails; appstreamcli; desktop-file-validate;
# man), unpacked into a scratch root, and the unpacked headless runner run
# on the unpacked game image as an installed copy: the image from
# share/games/selvarinth, the book-keeping written to the user's data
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

# lintian as Debian's archive runs it. Overrides would need a written
# reason in packaging/debian/; there are none.
lintian --fail-on error,warning --display-level '>=warning' "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log"; fail "lintian reports errors or warnings"; }

dpkg -x "$deb" "$scratch/root"
root=$scratch/root
for file in usr/games/selvarinth usr/games/selvarinth-headless usr/share/games/selvarinth/SLVR52_F.EXP \
            usr/share/applications/selvarinth.desktop usr/share/icons/hicolor/scalable/apps/selvarinth.svg \
            usr/share/metainfo/org.example.selvarinth.metainfo.xml \
            usr/share/doc/selvarinth/copyright usr/share/doc/selvarinth/changelog.gz \
            usr/share/man/man6/selvarinth.6.gz usr/share/man/man6/selvarinth-headless.6.gz; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for size in 16 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/selvarinth.png
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "the ${size}x${size} icon is not a $size x $size PNG: $icon"
done
[ -z "$(find "$root/usr/bin" 2>/dev/null)" ] || fail "a game's programs belong in /usr/games, not /usr/bin"

grep -q '^Exec=/usr/games/selvarinth$' "$root/usr/share/applications/selvarinth.desktop" || fail "the desktop entry's Exec"
desktop-file-validate "$root/usr/share/applications/selvarinth.desktop" >"$scratch/desktop.log" 2>&1 &&
  [ ! -s "$scratch/desktop.log" ] || { cat "$scratch/desktop.log"; fail "desktop-file-validate does not accept the desktop entry"; }
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.example.selvarinth.metainfo.xml" \
  >"$scratch/appstream.log" 2>&1 || { cat "$scratch/appstream.log"; fail "appstreamcli does not accept the metainfo"; }
for page in selvarinth selvarinth-headless; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man6/$page.6.gz" 2>&1 >/dev/null) ||
    fail "man cannot render $page.6"
  [ -z "$warnings" ] || { echo "$warnings"; fail "man warns about $page.6"; }
done
head -1 "$root/usr/share/doc/selvarinth/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/selvarinth/changelog.gz" | head -1 | grep -q "^selvarinth ($version) " ||
  fail "the changelog's newest entry is not version $version"
"$root/usr/games/selvarinth" --version | grep -qx "selvarinth $version" || fail "the installed program's --version"

# The installed folders as a real install leaves them: not the user's to write.
chmod -R a-w "$scratch/root/usr"
XDG_DATA_HOME="$scratch/data" "$root/usr/games/selvarinth-headless" --frames 300 \
  --png "300:$scratch/shot.png" >"$scratch/run.log" 2>&1 || { cat "$scratch/run.log"; fail "the installed runner failed"; }
[ -s "$scratch/shot.png" ] || fail "the installed runner wrote no screenshot"
nvram=$scratch/data/selvarinth/SLVR52_F.DAT
[ "$(stat -c %s "$nvram" 2>/dev/null)" = 2048 ] || { cat "$scratch/run.log"; fail "no 2048-byte NVRAM file at $nvram"; }
[ "$(stat -c %a "$scratch/data/selvarinth")" = 700 ] || fail "the user's data folder is not 0700"
[ -z "$(find "$scratch/root" -name 'SLVR52_F.DAT*')" ] || fail "an NVRAM file was written into the installed folders"
chmod -R u+w "$scratch/root"
echo "PASS: $(basename "$deb")"
