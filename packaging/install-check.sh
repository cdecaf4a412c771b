#!/usr/bin/env bash
# Installs the two packages of build-package/ (or the folder given) with apt-get, uses the
# installed programs once, purges them and checks that none of their files is left.
# Needs root (or sudo). Usage: packaging/install-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-package}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
shopt -s nullglob
cli_deb=("$PWD/$build_dir"/orbelin-cli_*.deb)
app_deb=("$PWD/$build_dir"/orbelin_*.deb)
if [ ${#cli_deb[@]} -ne 1 ] || [ ${#app_deb[@]} -ne 1 ]; then
    echo "install-check: expected one orbelin-cli and one orbelin package in $build_dir" >&2
    exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${cli_deb[0]}" "${app_deb[0]}" > "$work/apt.log" \
    || { cat "$work/apt.log" >&2; exit 1; }
dpkg -L orbelin-cli orbelin | sort -u > "$work/files"
echo "install-check: $(wc -l < "$work/files") paths installed"

# The command line from /usr/bin, in a home of its own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
/usr/bin/orbelin-cli --version
/usr/bin/orbelin-cli convert /usr/share/orbelin/examples/ueberweisungen.dta -o "$work/out/sepa" --check
ls "$work/out/sepa"/DTA00001.xml > /dev/null
/usr/bin/orbelin-cli settings | head -3
QT_QPA_PLATFORM=offscreen /usr/bin/orbelin --version
man -w orbelin-cli
man -w orbelin
test -d /var/lib/Halvoric/Orbelin

DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get purge -y -qq orbelin orbelin-cli > "$work/apt.log" \
    || { cat "$work/apt.log" >&2; exit 1; }
left=()
while read -r path; do
    # Folders the system shares with other packages stay (/usr, /usr/share/man/man1, ...).
    if [ -e "$path" ] && ! { [ -d "$path" ] && dpkg -S "$path" > /dev/null 2>&1; }; then
        left+=("$path")
    fi
done < "$work/files"
[ -e /var/lib/Halvoric ] && left+=(/var/lib/Halvoric)
getent group orbelin > /dev/null && left+=("group orbelin")
if [ ${#left[@]} -gt 0 ]; then
    echo "install-check: left after purge: ${left[*]}" >&2
    exit 1
fi
echo "install-check: installed, used and purged; nothing left"
