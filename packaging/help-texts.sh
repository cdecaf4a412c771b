#!/usr/bin/env bash
# Shared by man-page.sh and completion.sh: walks the commands of orbelin-cli through its --help.
# Sourced; PROGRAM is the program file. Runs it in a settings folder of its own, so that writing
# the texts leaves nothing behind and shows the compiled-in bank data.

help_home="$(mktemp -d)"
trap 'rm -rf "$help_home"' EXIT
help_of() {
    HOME="$help_home" XDG_CONFIG_HOME="$help_home/config" XDG_DATA_HOME="$help_home/data" \
    ORBELIN_SETTINGS_DIR="$help_home" ORBELIN_COMMON_APPDATA="" ORBELIN_REGISTRY_FILE="$help_home/registry.ini" \
    LC_ALL=C.UTF-8 COLUMNS=100 "$PROGRAM" "$@" --help
}

# The commands a help text lists: the first word of each line of its "Subcommands:" block.
commands_in() {
    awk '/^[^ ].*:$/ { inCommands = ($0 == "Subcommands:" || $0 == "BEFEHLE:"); next }
         inCommands && /^  [a-z]/ { print $1 }' <<< "$1"
}

# Every command path, depth first: "convert", "bank-data", "bank-data import", ...
command_paths() {
    local path="$1" text sub
    text="$(help_of $path)"
    for sub in $(commands_in "$text"); do
        echo "${path:+$path }$sub"
        command_paths "${path:+$path }$sub"
    done
}

# The options of a help text, one a line: "NAMES<TAB>VALUE" where NAMES are the comma-separated
# names and VALUE is empty for a flag, "{a,b}" for fixed values, "DIR" for a folder, "FILE" else.
options_in() {
    awk '/^  -/ {
            line = substr($0, 3)
            names = line; sub(/ .*/, "", names)
            rest = substr(line, length(names) + 1)
            value = ""
            if (rest ~ /^ [^ ]/) {
                type = substr(rest, 2); sub(/  .*/, "", type); sub(/ .*/, "", type)
                if (type ~ /^\{.*\}$/) value = type
                else if (rest ~ /Ordner/) value = "DIR"
                else value = "FILE"
            }
            print names "\t" value
         }' <<< "$1"
}

# True when the command takes positional arguments (files, bank codes, ...).
has_positionals() {
    grep -q '^Angaben:$\|^Positionals:$' <<< "$1"
}
