#!/bin/sh
# The Debian package: scripts/package.sh builds it; it holds what it should with the dependencies
# dpkg-shlibdeps found; lintian reports no error; and the game unpacked from it finds its data in the
# games layout and shows its title (tmux, no display).
#
# Usage: package_test.sh SOURCE_DIR OUT_DIR VERSION   (OUT_DIR keeps the package's build between runs)
# Exit status 0 when all is well, 1 on a fault, 77 when a tool it needs is not installed.
set -u
. "$(dirname "$0")/game_in_tmux.sh"
source=$(absolute "$1")
out=$(absolute "$2")
version=$3

for tool in dpkg-deb dpkg-shlibdeps dpkg-gencontrol lintian tmux; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ "$(LC_ALL=C.UTF-8 locale charmap 2>/dev/null)" = UTF-8 ] || skip "there is no C.UTF-8 locale to play in"

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-package.XXXXXX")
tmux_prepare
trap 'tmux_stop; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

echo "scripts/package.sh builds the package"
sh "$source/scripts/package.sh" "$out" >"$work/package.log" 2>&1 || fail "scripts/package.sh: $(tail -n 20 "$work/package.log")"
deb=$(ls "$out"/durnak_*.deb 2>/dev/null)
[ "$(echo "$deb" | wc -l)" -eq 1 ] && [ -f "$deb" ] || fail "not one package in $out: $deb"

echo "It holds the game, its data, the menu entry, the icons, the metainfo, the manual and the documents"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$work/files"
sort >"$work/want" <<'LIST'
usr/games/durnak
usr/games/durnak-headless
usr/libexec/durnak/durnak-menu
usr/share/applications/example.durnak.Durnak.desktop
usr/share/doc/durnak/changelog.gz
usr/share/doc/durnak/copyright
usr/share/games/durnak/FONT.PCX
usr/share/games/durnak/GRAPHICS.BIN
usr/share/icons/hicolor/16x16/apps/durnak.png
usr/share/icons/hicolor/24x24/apps/durnak.png
usr/share/icons/hicolor/32x32/apps/durnak.png
usr/share/icons/hicolor/48x48/apps/durnak.png
usr/share/icons/hicolor/64x64/apps/durnak.png
usr/share/icons/hicolor/128x128/apps/durnak.png
usr/share/icons/hicolor/256x256/apps/durnak.png
usr/share/man/man6/durnak-headless.6.gz
usr/share/man/man6/durnak.6.gz
usr/share/metainfo/example.durnak.Durnak.metainfo.xml
LIST
diff "$work/want" "$work/files" >"$work/diff" || fail "dpkg-deb -c differs from the list (< wanted, > found): $(cat "$work/diff")"
dpkg-deb -c "$deb" | grep -q '^-rwxr-xr-x root/root .* \./usr/games/durnak$' || fail "the game is not an executable of root's"

echo "Its control file: the maintainer of the project's own, the libraries dpkg-shlibdeps found"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = durnak ] && [ "$(field Version)" = "$version" ] && [ "$(field Section)" = games ] ||
    fail "wrong package, version or section: $(field Package) $(field Version) $(field Section)"
field Maintainer | grep -q '^The Durnak maintainers <.*@.*>$' || fail "maintainer: $(field Maintainer)"
for library in liballegro4.4 libncursesw6 zlib1g libc6 libstdc++6; do
    field Depends | grep -q "$library (>= " || fail "Depends lacks $library: $(field Depends)"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/durnak/copyright >"$work/copyright"
grep -q '^License: Expat' "$work/copyright" && grep -q 'Dmitry Bolkhovityanov' "$work/copyright" ||
    fail "the copyright file does not cover both the project and the font"

echo "lintian reports no error"
lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
grep '^E: ' "$work/lintian" && fail "lintian reports errors"

echo "The game unpacked from it finds its data and shows its title"
dpkg-deb -x "$deb" "$work/root"
mkdir "$work/empty"
shows_title "$work/empty" "env -u DISPLAY '$work/root/usr/games/durnak'" "the packaged game from an empty directory"

echo "the package is sound"
exit 0
