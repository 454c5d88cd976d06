#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs install-deps.sh against stand-ins for dpkg-query, apt-get and id: which packages count as
# installed, and how it waits while another apt holds its lock.
# Usage: install_deps_test.sh INSTALL_DEPS
set -uo pipefail
install_deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/shell_expect.sh"

mkdir "$work/bin"
# dpkg-query -W -f=FORMAT PACKAGE: the state in $work/state, the same for every package, in the
# form FORMAT asks for.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
state=$(cat "$STUB_DIR/state")
case "$state" in
"ii ") long="install ok installed" ;;
"it ") long="install ok triggers-pending" ;;
"iW ") long="install ok triggers-awaited" ;;
"hi ") long="hold ok installed" ;;
*) long="unknown ok not-installed" ;;
esac
case "$2" in
*Status-Abbrev*) printf '%s' "$state" ;;
*) printf '%s' "$long" ;;
esac
STUB
# apt-get: notes its words; "update" fails with a held lock while $work/locked_updates says so.
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" | sed 's/^-o DPkg::Lock::Timeout=[0-9]* //' >>"$STUB_DIR/calls"
if [ "${*: -2:1}" = update ] || [ "${*: -1}" = update ]; then
    locked=$(cat "$STUB_DIR/locked_updates")
    if [ "$locked" = always ] || [ "$locked" -gt 0 ]; then
        [ "$locked" = always ] || echo $((locked - 1)) >"$STUB_DIR/locked_updates"
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
        exit 100
    fi
    [ -e "$STUB_DIR/offline" ] && { echo "E: Failed to fetch" >&2; exit 100; }
fi
exit 0
STUB
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
printf '#!/bin/sh\nexec /bin/sleep 0.1\n' >"$work/bin/sleep"
chmod +x "$work/bin/"*

run() { # state, held lock on how many updates ("always": every one), offline (yes/no), lock wait,
    # [the set, the script]
    echo "$1" >"$work/state"
    echo "$2" >"$work/locked_updates"
    rm -f "$work/calls" "$work/offline"
    touch "$work/calls"
    [ "$3" = yes ] && touch "$work/offline"
    STUB_DIR=$work VELMO_APT_LOCK_WAIT=$4 PATH="$work/bin:$PATH" \
        "${6:-$install_deps}" "${5:-run}" >"$work/out" 2>&1
}
asked_for() { # the packages of the install command, a space between
    sed -n 's/^install -y -q --no-install-recommends //p' "$work/calls"
}

for state in "ii " "it " "iW " "hi "; do
    run "$state" 0 no 600
    expect "state [$state]: status" 0 $?
    expect "state [$state]: counted as installed, apt-get not run" "" "$(cat "$work/calls")"
done

run "un " 0 no 600
expect "missing packages: status" 0 $?
expect "missing packages: apt-get updates, then installs" "update -q" "$(head -n 1 "$work/calls")"
expect "missing packages: all of the run set asked for" yes \
    "$(grep -q '^install -y -q --no-install-recommends build-essential .* xdg-utils$' "$work/calls" && echo yes)"

run "un " 2 no 600
expect "lock held twice: status" 0 $?
expect "lock held twice: tried three times, then installed" "3 1" \
    "$(grep -c '^update' "$work/calls") $(grep -c '^install' "$work/calls")"
expect "lock held twice: says it waits" yes "$(grep -q 'holds its lock' "$work/out" && echo yes)"

run "un " always no 1
expect "lock held for good: gives up" 1 $?
expect "lock held for good: installs nothing" 0 "$(grep -c '^install' "$work/calls")"

run "un " 0 yes 600
expect "another error: fails" 1 $?
expect "another error: not tried again" 1 "$(grep -c '^update' "$work/calls")"

# Both sets are read from debian/control: a copy of the script beside a control file with each
# kind of entry, another stanza that names more, and a package named twice.
mkdir -p "$work/tree/scripts" "$work/tree/debian"
cp "$install_deps" "$work/tree/scripts/"
cat >"$work/tree/debian/control" <<'CONTROL'
Source: velmo
Build-Depends: debhelper-compat (= 13),
               cmake (>= 3.25),
               libfoo-dev [amd64] <!nodoc>, libbar-dev:native,
               libgtest-dev <!nocheck>,
               jackd1 (>= 0.125) <!nocheck>,
               fonts-ipafont-gothic <!nocheck>
Standards-Version: 4.6.2

Package: velmo
Depends: ${misc:Depends},
         ${shlibs:Depends},
         fluid-soundfont-gm | sf2-soundfont-gm, fonts-ipafont-gothic,
 xdg-utils
Recommends: qt6-wayland
Description: a player
 Depends: not-a-package

Package: velmo-extra
Depends: not-this-one
CONTROL
fixture_run="build-essential cmake libfoo-dev libbar-dev qt6-wayland fluid-soundfont-gm"
fixture_run+=" fonts-ipafont-gothic xdg-utils"
run "un " 0 no 600 run "$work/tree/scripts/install-deps.sh"
expect "from debian/control, run: status" 0 $?
expect "from debian/control, run: building and running, not what only the tests need" \
    "$fixture_run" "$(asked_for)"
run "un " 0 no 600 test "$work/tree/scripts/install-deps.sh"
expect "from debian/control, test: status" 0 $?
expect "from debian/control, test: the run set, the tests' own, then debhelper and the tools" \
    "$fixture_run libgtest-dev jackd1 debhelper" "$(asked_for | cut -d ' ' -f 1-11)"
rm "$work/tree/debian/control"
run "un " 0 no 600 run "$work/tree/scripts/install-deps.sh"
expect "without debian/control: fails" 1 $?
expect "without debian/control: says why" yes \
    "$(grep -q 'cannot read .*debian/control' "$work/out" && echo yes)"

echo "install-deps checks: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
