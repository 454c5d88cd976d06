#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that Velmo needs: `run` for building and running it, `test` (the
# default) for that and for the tests, benchmarks, fuzz targets and the package checks too.
# debian/control names what building, running and the tests need; the rest is named below.
# Runs apt-get directly as root, through sudo otherwise; does nothing when all are present, and
# without root or sudo names the command that installs what is missing. While another apt or
# dpkg holds its lock (a desktop's updater, say), it waits for it, at most ten minutes (or
# VELMO_APT_LOCK_WAIT seconds).
set -euo pipefail

control=$(dirname "$0")/../debian/control
[ -r "$control" ] || { echo "$0: cannot read $control, which names the packages" >&2; exit 1; }

# The packages that a field of one stanza of debian/control names, a line each: of alternatives
# the first, without versions, architectures and build profiles. With "check", only the entries
# marked <!nocheck> (what the tests alone need), with "build" only the others.
control_packages() { # the stanza's first line, the field, [build|check]
    awk -v stanza="$1" -v field="$2" -v entries_for="${3:-}" '
        /^[ \t]*$/ { in_stanza = 0; next }
        $0 == stanza { in_stanza = 1 }
        !in_stanza { next }
        /^[^ \t]/ {
            in_field = index($0, field ":") == 1
            if (in_field) sub(/^[^:]*:/, "")
        }
        in_field { value = value " " $0 }
        END {
            count = split(value, entries, ",")
            for (i = 1; i <= count; i++) {
                entry = entries[i]
                for_tests = entry ~ /<!nocheck>/
                if ((entries_for == "check" && !for_tests) || (entries_for == "build" && for_tests))
                    continue
                sub(/[|].*/, "", entry)
                gsub(/[(][^)]*[)]|[[][^]]*[]]|<[^>]*>|[$][{][^}]*[}]|:any|:native|[ \t]/, "", entry)
                if (entry != "") print entry
            }
        }' "$control"
}

# Building: the compilers (which Build-Depends leaves out, as Debian does) and what the source
# package builds with, but for the packaging's own tool; running: what the binary package
# depends on and recommends.
mapfile -t run_packages < <(echo build-essential
    control_packages "Source: velmo" Build-Depends build | grep -vx debhelper-compat
    control_packages "Package: velmo" Recommends
    control_packages "Package: velmo" Depends)
# The tests' own, and beyond them: debhelper, the benchmarks, the fuzz targets, the licence
# records and the checks of an installation and of the Debian packages.
mapfile -t test_packages < <(control_packages "Source: velmo" Build-Depends check)
test_packages+=(
    debhelper
    libbenchmark-dev stress-ng
    clang libclang-rt-14-dev
    reuse
    desktop-file-utils appstream man-db file
    dpkg-dev lintian piuparts debootstrap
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
declare -A named
for package in "${packages[@]}"; do
    [ -z "${named[$package]:-}" ] || continue
    named[$package]=1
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
