#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that Velmo needs: `run` for building and running it, `test` (the
# default) for that and for the tests, benchmarks, fuzz targets and the package checks too.
# Runs apt-get directly as root, through sudo otherwise; does nothing when all are present, and
# without root or sudo names the command that installs what is missing.
set -euo pipefail

run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev qt6-translations-l10n
    libfluidsynth-dev libpulse-dev libasound2-dev libglib2.0-dev fluid-soundfont-gm
    libicu-dev
    fonts-ipafont-gothic
    xdg-utils file
)
test_packages=(
    clang libclang-rt-14-dev
    timgm6mb-soundfont
    libgtest-dev libgmock-dev libbenchmark-dev
    python3-mido
    xvfb xauth x11-apps imagemagick openbox
    desktop-file-utils appstream man-db
    dbus-daemon
    at-spi2-core python3-pyatspi
    orca speech-dispatcher speech-dispatcher-espeak-ng xdotool
    reuse lintian
    pulseaudio pulseaudio-utils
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
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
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
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
