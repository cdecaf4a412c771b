#!/usr/bin/env bash
# Speed of orbelin-cli check against xmllint --noout --schema on the same files, in one run: the
# pain.001.001.09 and pain.008.001.08 documents of 100,000 credit transfers and 100,000 direct
# debits (as orbelin-cli convert writes them). MB/s are MiB of XML per second of wall time and
# of CPU time (user + system; the fairer figure on a busy machine).
# Needs a Release build in build-release (BUILD_DIR=build-release scripts/build.sh
# -DCMAKE_BUILD_TYPE=Release -DORBELIN_TESTS=OFF) and xmllint (libxml2-utils).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" ORBELIN_COMMON_APPDATA="$work/common" ORBELIN_SETTINGS_DIR="$work/settings"
mkdir -p "$ORBELIN_SETTINGS_DIR"
mkdir -p "$work/settings" "$work/credit" "$work/debit"
"$build/bench/bench_convert" --write-inputs "$work/in" > /dev/null
cli="$build/src/orbelin-cli"
"$cli" convert --quiet "$work/in/credits.dta" -o "$work/credit" --now 2026-01-05T10:00:00 > /dev/null
"$cli" convert --quiet "$work/in/debits.dta" -o "$work/debit" --now 2026-01-05T10:00:00 \
    --mandates "$work/in/mandates.csv" --creditor-id "ORBELIN TESTFIRMA GMBH=DE98ZZZ09999999999" > /dev/null

seconds() {   # wall and CPU seconds of the command; its output is dropped, its exit code ignored (check: 1 = findings)
    /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" > /dev/null 2>&1 || true
    awk '{ printf "%s %.2f", $1, $2 + $3 }' "$work/time.txt"
}

for kind in credit debit; do
    file="$work/$kind/DTA00001.xml"
    schema=pain.001.001.09
    [ "$kind" = debit ] && schema=pain.008.001.08
    size=$(stat -c %s "$file")
    read -r ourWall ourCpu <<< "$(seconds "$cli" check "$file")"
    read -r theirWall theirCpu <<< "$(seconds xmllint --noout --schema "schemas/$schema.xsd" "$file")"
    awk -v k="$kind" -v s="$schema" -v b="$size" -v ow="$ourWall" -v oc="$ourCpu" -v tw="$theirWall" -v tc="$theirCpu" 'BEGIN {
        mb = b / 1048576
        printf "%s (%s, %.1f MB): orbelin-cli check %.2f s = %.1f MB/s (CPU %.2f s = %.1f MB/s); xmllint --noout --schema %.2f s = %.1f MB/s (CPU %.2f s = %.1f MB/s)\n",
               k, s, mb, ow, mb / ow, oc, mb / oc, tw, mb / tw, tc, mb / tc }'
done
