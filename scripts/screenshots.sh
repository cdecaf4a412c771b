#!/usr/bin/env bash
# Photographs every window of the desktop application under a virtual X server (Xvfb) into
# docs/screenshots/, with settings of its own (your own settings are not touched), then rebuilds
# the manual, which shows the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" --target orbelin-screenshots orbelin-dialog-screenshots -- -j2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ORBELIN_SETTINGS_DIR="$scratch/settings" XDG_CONFIG_HOME="$scratch/config" LANG=C.UTF-8
mkdir -p "$ORBELIN_SETTINGS_DIR" docs/screenshots
xvfb-run -a -s "-screen 0 1400x1000x24 -dpi 96" \
  "$build/docs/orbelin-screenshots" "$PWD/docs/screenshots" "$PWD/examples" \
  "${ORBELIN_SHARED_DIR:-$PWD/../shared}/bankdata/blz_2023_06_05.txt"
# The data dialogs: file information, BIC, IBAN, creditor identifier, mandate data.
xvfb-run -a -s "-screen 0 1400x1000x24 -dpi 96" \
  "$build/docs/orbelin-dialog-screenshots" "$PWD/docs/screenshots" "$PWD/examples"
cmake --build "$build" --target manual
