# SPDX-FileCopyrightText: 2026 The Velmo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion for velmo-tool: the command words, then each command's options; file names
# are left to bash's own completion. Needs nothing of the bash-completion package.
_velmo_tool() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    case $COMP_CWORD in
    1)
        mapfile -t COMPREPLY < <(compgen -W 'db midi --help --version' -- "$cur")
        return
        ;;
    2)
        case ${COMP_WORDS[1]} in
        db) mapfile -t COMPREPLY < <(compgen -W 'check dump copy new --help' -- "$cur") ;;
        midi) mapfile -t COMPREPLY < <(compgen -W 'info render play ports --help' -- "$cur") ;;
        esac
        return
        ;;
    esac
    local options='--help'
    case "${COMP_WORDS[1]} ${COMP_WORDS[2]}" in
    'db copy' | 'db new') options='--force --help' ;;
    'midi render')
        if [ "$prev" = --soundfont ]; then
            mapfile -t COMPREPLY < <(compgen -f -X '!*.sf[23]' -- "$cur"; compgen -d -- "$cur")
            return
        fi
        options='--force --soundfont --help'
        ;;
    'midi play')
        [ "$prev" = --port ] && return # a port's name, as 'velmo-tool midi ports' lists them
        options='--port --help'
        ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    fi
}
complete -o default -o filenames -F _velmo_tool velmo-tool
