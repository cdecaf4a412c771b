#!/usr/bin/env bash
# Writes the bash completion of orbelin-cli from its --help texts: commands, options, the fixed
# values shown as {a,b,c}, folders for options about a folder ("Ordner"), files elsewhere.
# Usage: completion.sh PROGRAM OUTPUT
set -euo pipefail
PROGRAM="$1"
output="$2"
source "$(dirname "$0")/help-texts.sh"

# One table entry a line: key (command path, with the option for values) and value.
entries() {
    local path="$1" text names value name
    text="$(help_of $path)"
    printf '    [%q]=%q\n' "commands:$path" "$(commands_in "$text" | tr '\n' ' ' | sed 's/ $//')"
    local options=""
    while IFS=$'\t' read -r names value; do
        for name in ${names//,/ }; do
            options+="${options:+ }$name"
            [ -n "$value" ] && printf '    [%q]=%q\n' "value:$path:$name" "$value"
        done
    done < <(options_in "$text")
    printf '    [%q]=%q\n' "options:$path" "$options"
    if has_positionals "$text"; then
        printf '    [%q]=1\n' "arguments:$path"
    fi
}

mkdir -p "$(dirname "$output")"
{
    cat <<'HEAD'
# bash completion for orbelin-cli; written from the program's --help texts at build time.
declare -gA _orbelin_cli_table=(
HEAD
    entries ""
    command_paths "" | while read -r path; do entries "$path"; done
    cat <<'TAIL'
)

_orbelin_cli()
{
    local cur="${COMP_WORDS[COMP_CWORD]}" prev="" path="" i word skip=0
    (( COMP_CWORD > 0 )) && prev="${COMP_WORDS[COMP_CWORD-1]}"
    if [[ "$prev" == "=" ]] && (( COMP_CWORD > 1 )); then
        prev="${COMP_WORDS[COMP_CWORD-2]}"
    fi
    [[ "$cur" == "=" ]] && cur=""
    # The command reached: words that name a command of the one before.
    for (( i = 1; i < COMP_CWORD; i++ )); do
        word="${COMP_WORDS[i]}"
        if (( skip )); then skip=0; continue; fi
        [[ "$word" == "=" ]] && { skip=1; continue; }
        if [[ "$word" == -* ]]; then
            [[ -n "${_orbelin_cli_table[value:$path:$word]+x}" && "${COMP_WORDS[i+1]}" != "=" ]] && skip=1
            continue
        fi
        if [[ " ${_orbelin_cli_table[commands:$path]} " == *" $word "* ]]; then
            path="${path:+$path }$word"
        fi
    done
    local value="${_orbelin_cli_table[value:$path:$prev]-}"
    if [[ "$prev" == -* && -n "$value" ]]; then
        case "$value" in
            "{"*) value="${value#\{}"; value="${value%\}}"; COMPREPLY=($(compgen -W "${value//,/ }" -- "$cur")) ;;
            DIR) compopt -o filenames 2> /dev/null; COMPREPLY=($(compgen -d -- "$cur")) ;;
            *) compopt -o filenames 2> /dev/null; COMPREPLY=($(compgen -f -- "$cur")) ;;
        esac
        return
    fi
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "${_orbelin_cli_table[options:$path]}" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W "${_orbelin_cli_table[commands:$path]}" -- "$cur"))
    if [[ -n "${_orbelin_cli_table[arguments:$path]-}" ]]; then
        compopt -o filenames 2> /dev/null
        COMPREPLY+=($(compgen -f -- "$cur"))
    fi
}
complete -F _orbelin_cli orbelin-cli
TAIL
} > "$output.tmp"
bash -n "$output.tmp"
mv "$output.tmp" "$output"
