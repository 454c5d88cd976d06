#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that Velmo needs: `run` for building and running it, `test` (the
# default) for that and for the tests, benchmarks, fuzz targets and the package checks too.
# Runs apt-get directly as root, through sudo otherwise; does nothing when all are present, and
# without root or sudo names the command that installs what is missing. While another apt or
# dpkg holds its lock (a desktop's updater, say), it waits for it, at most ten minutes (or
# VELMO_APT_LOCK_WAIT seconds).
set -euo pipefail

run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev qt6-translations-l10n qt6-wayland
    libfluidsynth-dev libjack-dev libpulse-dev libasound2-dev libglib2.0-dev fluid-soundfont-gm
    libicu-dev
    fonts-ipafont-gothic
    xdg-utils
)
test_packages=(
    clang libclang-rt-14-dev
    timgm6mb-soundfont
    libgtest-dev libgmock-dev libbenchmark-dev stress-ng
    python3-mido
    xvfb xauth x11-apps imagemagick openbox weston
    desktop-file-utils appstream man-db
    dbus-daemon
    at-spi2-core python3-pyatspi
    orca speech-dispatcher speech-dispatcher-espeak-ng xdotool
    reuse lintian file
    debhelper dpkg-dev piuparts debootstrap
    pulseaudio pulseaudio-utils
    jackd1
)

case "${1:-test}" in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    # Held or not, a package whose triggers are still to run (a font cache, say) is installed.
    if ! dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^.[itW] $'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "$0: packages are missing and there is neither root nor sudo to install them;" \
        "as root, run: apt-get install ${missing[*]}" >&2
    exit 1
fi
lock_wait=${VELMO_APT_LOCK_WAIT:-600}
apt_get() { # apt-get's arguments
    local deadline=$((SECONDS + lock_wait)) errors
    errors=$(mktemp)
    # dpkg's lock is waited for by apt itself; the lock of the package lists is not.
    until "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>"$errors"; do
        cat "$errors" >&2
        if ! grep -q '^E: Could not get lock' "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
            rm -f "$errors"
            return 1
        fi
        echo "$0: another apt or dpkg holds its lock; trying again in 5 seconds" >&2
        sleep 5
    done
    cat "$errors" >&2
    rm -f "$errors"
}
echo "Installing: ${missing[*]}"
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
