# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion for velmo: its options and Qt's most used ones, then MIDI files and folders.
_velmo() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $prev in
    -platform) mapfile -t COMPREPLY < <(compgen -W 'xcb wayland offscreen' -- "$cur") ;;
    -display | -style | -stylesheet | -geometry | --midi-port) ;;
    *)
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--help --version --midi-port -platform -display
                -style -stylesheet -geometry -reverse' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -d -- "$cur"
                compgen -f -X '!*.[mM][iI][dD]' -- "$cur"
                compgen -f -X '!*.[mM][iI][dD][iI]' -- "$cur")
        fi
        ;;
    esac
}
complete -o filenames -F _velmo velmo
