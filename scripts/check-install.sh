#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built Velmo into a scratch folder as a package would (under umask 002, so that no
# permission may come from the umask), checks the desktop entry, the AppStream metadata and the
# manual pages that were installed there. Then makes the release tarball twice and compares
# them, builds the Debian packages from it as a maintainer would (scripts/build-deb.sh), shows
# what velmo holds (dpkg-deb -c) and what it depends on (dpkg-deb -I), runs
# lintian on both packages (an error or a warning fails) and, as root, piuparts: install, remove
# and purge in a clean Debian 12 chroot from the mirror apt uses.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
app_id=io.github.velmo.Velmo
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
stage=$(mktemp -d)
scratch=$(mktemp -d)
trap 'rm -rf "$stage" "$scratch"' EXIT
failures=0
passed=0

check() { # description, command...
    local description=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "FAIL: $description"
        failures=$((failures + 1))
    fi
}

(umask 002 && DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >/dev/null)
usr=$stage/usr
echo "== installed into a scratch DESTDIR"
(cd "$stage" && find . -type f | sort)
check "nothing installed is writable by group or others: $(cd "$stage" && find . -perm /022)" \
    test -z "$(cd "$stage" && find . -perm /022)"

for file in bin/velmo bin/velmo-tool share/man/man1/velmo.1.gz share/man/man1/velmo-tool.1.gz \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/help/ja/velmo/velmo-help.html share/doc/velmo/copyright share/doc/velmo/changelog.gz \
    share/icons/hicolor/scalable/apps/$app_id.svg share/bash-completion/completions/velmo \
    share/bash-completion/completions/velmo-tool; do
    check "installs $file" test -f "$usr/$file"
done
for size in 16 32 48 64 128 256; do
    check "installs the ${size}px icon" \
        sh -c "file '$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png' | grep -q '$size x $size'"
done

echo "== desktop-file-validate"
check "desktop-file-validate" desktop-file-validate "$usr/share/applications/$app_id.desktop"
echo "== appstreamcli validate --no-net"
check "appstreamcli validate" appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml"
check "the metainfo names version $version" \
    grep -q "<release version=\"$version\"" "$usr/share/metainfo/$app_id.metainfo.xml"
for page in velmo velmo-tool; do
    warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    check "man $page renders without warnings: $warnings" test -z "$warnings"
done
check "the installed velmo-tool runs" \
    test "$("$usr/bin/velmo-tool" --version)" = "velmo-tool $version"
module=$usr/$(sed -n 's/^CMAKE_INSTALL_LIBEXECDIR:PATH=//p' "$build_dir/CMakeCache.txt")/velmo/velmo-midi-sound.so
check "installs the sound module" test -f "$module"
check "velmo-tool starts without FluidSynth, JACK and ALSA" \
    sh -c "! ldd '$usr/bin/velmo-tool' | grep -E -q 'fluidsynth|libjack|libasound'"
check "the installed velmo-tool lists MIDI ports through its module" \
    env JACK_DEFAULT_SERVER=velmo-check-install-none "$usr/bin/velmo-tool" midi ports
check "the installed velmo-tool renders through its module" \
    env XDG_DATA_HOME="$scratch" "$usr/bin/velmo-tool" midi render \
    "$top/tests/playback/data/ultimate_run.mid" "$scratch/render.wav" >/dev/null

echo "== the release tarball, made twice"
mkdir "$scratch/first" "$scratch/second"
epoch=1700000000
tarball=$(SOURCE_DATE_EPOCH=$epoch "$top/scripts/release-tarball.sh" "$scratch/first")
# The second time with another umask, at another time of day.
(sleep 1 && umask 077 &&
    SOURCE_DATE_EPOCH=$epoch "$top/scripts/release-tarball.sh" "$scratch/second" >/dev/null)
check "the release tarball is named velmo-$version.tar.xz" \
    test "$(basename "$tarball")" = "velmo-$version.tar.xz"
check "the release tarball made twice has the same bytes" \
    cmp "$tarball" "$scratch/second/velmo-$version.tar.xz"
check "every file of the release tarball has the time of SOURCE_DATE_EPOCH" \
    test "$(TZ=UTC tar --full-time -tvJf "$tarball" | awk '{print $4 "T" $5}' | sort -u)" = \
    "$(TZ=UTC date -d "@$epoch" +%FT%T)"
check "the release tarball holds one folder, velmo-$version, and no build folder" \
    test -z "$(tar -tJf "$tarball" | grep -Ev "^velmo-$version/"
        tar -tJf "$tarball" | grep -E '^[^/]+/build[^/]*/')"

echo "== dpkg-buildpackage -us -uc -b, from the release tarball"
package_dir=$scratch/package
"$top/scripts/build-deb.sh" "$package_dir" >/dev/null || true
grep -E '^(Total Test time|[0-9]+% tests passed)' "$package_dir/dpkg-buildpackage.log" || true
revision=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
deb=$package_dir/velmo_${revision}_$(dpkg --print-architecture).deb
dbgsym=$package_dir/velmo-dbgsym_${revision}_$(dpkg --print-architecture).deb
check "dpkg-buildpackage makes $(basename "$deb")" test -f "$deb"
check "dpkg-buildpackage makes $(basename "$dbgsym")" test -f "$dbgsym"
echo "== dpkg-deb -I"
dpkg-deb -I "$deb"
echo "== dpkg-deb -c"
dpkg-deb -c "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
check "package name" test "$(field Package)" = velmo
check "section" test "$(field Section)" = sound
check "version" test "${revision%-*}" = "$version"
check "maintainer names the project" sh -c "dpkg-deb -f '$deb' Maintainer | grep -q '^The Velmo project <'"
for dependency in libqt6widgets6 libfluidsynth3 libicu72 'fluid-soundfont-gm | sf2-soundfont-gm' \
    fonts-ipafont-gothic qt6-translations-l10n xdg-utils; do
    check "depends on $dependency" sh -c "dpkg-deb -f '$deb' Depends | grep -qF '$dependency'"
done
# Debian's own changelog and lintian's note on it come with the package; the rest is what an
# installation puts in place.
check "the package holds what was installed" \
    test "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' |
        grep -vxF -e /usr/share/doc/velmo/changelog.Debian.gz -e /usr/share/lintian/overrides/velmo |
        sort)" = "$(cd "$stage" && find . -type f | sed 's|^\.||' | sort)"
check "nothing in the package is writable by group or others" \
    test -z "$(dpkg-deb -c "$deb" | awk '$1 ~ /^.....w|^........w/')"
check "the debugging symbols are those of the two programs and the module" \
    test "$(dpkg-deb -c "$dbgsym" | grep -c '/\.build-id/.*\.debug$')" -eq 3
check "the package has no maintainer scripts" \
    test "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | xargs)" = \
    "control md5sums"

echo "== lintian"
check "lintian finds no error and no warning" \
    lintian --pedantic --display-info --fail-on error,warning "$deb" "$dbgsym"

echo "== piuparts"
if [ "$(id -u)" -ne 0 ]; then
    echo "piuparts skipped: it needs root to make its chroot"
else
    # The Debian 12 archive that apt already uses, as a clean system would have it.
    mirror=$(apt-get indextargets --format '$(REPO_URI) $(CODENAME)' 'Identifier: Packages' |
        awk '$2 == "bookworm" {print $1; exit}')
    mirror=${mirror:-http://deb.debian.org/debian}
    if ! piuparts --distribution=bookworm --mirror="$mirror" --log-file="$scratch/piuparts.log" \
        "$deb" >/dev/null 2>&1; then
        tail -n 60 "$scratch/piuparts.log"
    fi
    check "piuparts installs, removes and purges the package" \
        grep -q 'PASS: All tests' "$scratch/piuparts.log"
fi

echo "install checks: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
