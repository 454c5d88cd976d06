#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a built Velmo into a scratch folder as a package would, checks the desktop entry, the
# AppStream metadata and the manual pages that were installed there, then builds the Debian
# package, shows what it holds (dpkg-deb -c) and what it depends on (dpkg-deb -I), runs lintian
# on it (an error or a warning fails) and installs and removes it in a scratch dpkg database.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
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

DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >/dev/null
usr=$stage/usr
echo "== installed into a scratch DESTDIR"
(cd "$stage" && find . -type f | sort)

for file in bin/velmo bin/velmo-tool share/man/man1/velmo.1.gz share/man/man1/velmo-tool.1.gz \
    share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/doc/velmo/velmo-help.html share/doc/velmo/copyright share/doc/velmo/changelog.gz \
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
check "velmo-tool starts without FluidSynth" sh -c "! ldd '$usr/bin/velmo-tool' | grep -q fluidsynth"
top=$(cd "$(dirname "$0")/.." && pwd)
check "the installed velmo-tool renders through its module" \
    env XDG_DATA_HOME="$scratch" "$usr/bin/velmo-tool" midi render \
    "$top/tests/playback/data/ultimate_run.mid" "$scratch/render.wav" >/dev/null

echo "== cpack -G DEB"
rm -f "$build_dir"/velmo_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$build_dir/velmo_${version}_$(dpkg --print-architecture).deb
check "cpack makes $deb" test -f "$deb"
echo "== dpkg-deb -I"
dpkg-deb -I "$deb"
echo "== dpkg-deb -c"
dpkg-deb -c "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
check "package name" test "$(field Package)" = velmo
check "section" test "$(field Section)" = sound
check "version" test "$(field Version)" = "$version"
check "maintainer names the project" sh -c "dpkg-deb -f '$deb' Maintainer | grep -q '^The Velmo project <'"
for dependency in libqt6widgets6 libfluidsynth3 libicu72 fluid-soundfont-gm fonts-ipafont-gothic \
    qt6-translations-l10n xdg-utils; do
    check "depends on $dependency" sh -c "dpkg-deb -f '$deb' Depends | grep -q '$dependency'"
done
check "the package holds what was installed" \
    test "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort)" = \
    "$(cd "$stage" && find . -type f | sed 's|^\.||' | sort)"

check "the package has no maintainer scripts" \
    test "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | xargs)" = \
    "control md5sums"

echo "== lintian"
# Informational tags are shown, not failed on: possible-documentation-but-no-doc-base-registration
# is the help page, which the window opens itself.
check "lintian finds no error and no warning" lintian --pedantic --display-info --fail-on error,warning "$deb"

echo "== dpkg -i, then dpkg -r, in a scratch dpkg database"
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch database knows none of the dependencies, which are not what is checked here.
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless -i "$deb" \
    >"$scratch/dpkg.log" 2>&1 || cat "$scratch/dpkg.log"
check "dpkg installs the package" \
    test "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Abbrev}' velmo)" = "ii "
dpkg --root="$root" --force-not-root --force-script-chrootless -r velmo >"$scratch/dpkg.log" 2>&1 ||
    cat "$scratch/dpkg.log"
check "dpkg -r leaves no package state" \
    sh -c "! dpkg-query --admindir='$root/var/lib/dpkg' -W velmo >/dev/null 2>&1"
check "dpkg -r leaves no file" test -z "$(cd "$root" && find . ! -type d ! -path './var/lib/dpkg/*')"

echo "install checks: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
