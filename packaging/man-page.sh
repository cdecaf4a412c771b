#!/usr/bin/env bash
# Writes the man page of a program from its --help and --version (help2man), with the --help of
# every command of orbelin-cli in a section of its own, and a gzipped copy for installing.
# Usage: man-page.sh PROGRAM INCLUDE.h2m OUTPUT.1
set -euo pipefail
PROGRAM="$1"
include="$2"
output="$3"
source "$(dirname "$0")/help-texts.sh"

commands="$(mktemp)"
trap 'rm -rf "$help_home" "$commands"' EXIT
# A roff block of plain text: backslashes doubled, lines starting with . or ' kept as text.
as_roff() {
    sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}
if [ "$(basename "$PROGRAM")" = "orbelin-cli" ]; then
    {
        echo "[BEFEHLE]"
        for path in $(command_paths "" | tr ' ' '+'); do
            path="${path//+/ }"
            echo ".SS \"orbelin-cli $path\""
            echo ".nf"
            help_of $path | as_roff
            echo ".fi"
        done
    } > "$commands"
fi
# help2man runs the program itself; it inherits the settings folder of its own.
export HOME="$help_home" XDG_CONFIG_HOME="$help_home/config" XDG_DATA_HOME="$help_home/data" \
       ORBELIN_SETTINGS_DIR="$help_home" ORBELIN_COMMON_APPDATA="" ORBELIN_REGISTRY_FILE="$help_home/registry.ini" \
       LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
includes=(--include="$include")
[ -s "$commands" ] && includes+=(--include="$commands")
help2man --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 "${includes[@]}" --output="$output" "$PROGRAM"
gzip -9n < "$output" > "$output.gz"
