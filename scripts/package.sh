#!/bin/sh
# Builds the Debian package of the game: build-package/durnak_VERSION_ARCH.deb (or in OUT_DIR).
#
# Usage: sh scripts/package.sh [OUT_DIR]
# Installs what the build needs, builds with Debian's build flags, installs into a staging tree under
# /usr, adds the package's documents, and lets Debian's own tools write the control file (the
# dependencies as dpkg-shlibdeps finds them) and build the package. Needs no root for the build.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-package}
case $out in /*) ;; *) out=$(pwd)/$out ;; esac
"$root/scripts/install-deps.sh" build window package
umask 022

build=$out/build
stage=$out/stage
work=$out/debian-work
mkdir -p "$out"
rm -rf "$stage" "$work" "$out"/durnak_*.deb

# Debian's hardening and optimisation flags; the build type adds none of its own.
DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_BUILD_MAINT_OPTIONS
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS="$CPPFLAGS $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DDURNAK_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DDURNAK_GAMES_LAYOUT=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
DESTDIR=$stage cmake --install "$build" --strip >/dev/null
# What install's strip leaves and no one reads.
strip --remove-section=.comment --remove-section=.note "$stage/usr/games/durnak" "$stage/usr/games/durnak-headless"

doc=$stage/usr/share/doc/durnak
mkdir -p "$doc"
cp "$root/packaging/debian/copyright" "$doc/copyright"
# A native package: its one changelog is changelog.gz.
gzip -9n -c "$build/debian/changelog" >"$doc/changelog.gz"
gzip -9n "$stage"/usr/share/man/man6/*.6

# dpkg-shlibdeps and dpkg-gencontrol read debian/control and debian/changelog of a source tree: those the
# build wrote, with the project's version and its list of build dependencies.
mkdir -p "$work/debian"
cp "$build/debian/control" "$build/debian/changelog" "$work/debian/"
mkdir -p "$stage/DEBIAN"
(
    cd "$work"
    dpkg-shlibdeps -Tdebian/substvars "$stage/usr/games/durnak" "$stage/usr/games/durnak-headless"
    dpkg-gencontrol -pdurnak -P"$stage" -Tdebian/substvars
)
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
dpkg-deb --root-owner-group -Zxz --build "$stage" "$out" >/dev/null
ls "$out"/durnak_*.deb
