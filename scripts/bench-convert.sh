#!/usr/bin/env bash
# Whole-process conversion figures: time and peak memory of orbelin-cli convert on 100,000 credit
# transfers and on 100,000 direct debits with 100,000 mandates. Needs a Release build in
# build-release (BUILD_DIR=build-release scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DORBELIN_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" ORBELIN_COMMON_APPDATA="$work/common"
"$build/bench/bench_convert" --write-inputs "$work/in" > /dev/null
mkdir -p "$work/out-credit" "$work/out-debit"

measure() {   # label, input files counted as input (comma-separated), then the command's arguments
    local label="$1" inputs="$2"
    shift 2
    /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$build/src/orbelin-cli" convert --quiet "$@" > /dev/null
    local size=0 file
    for file in ${inputs//,/ }; do size=$((size + $(stat -c %s "$file"))); done
    read -r wall user sys kb < "$work/time.txt"
    awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" -v k="$kb" -v b="$size" 'BEGIN {
        printf "%s: %.2f s Uhrzeit (%.0f Tx/s), %.2f s CPU (%.0f Tx/s), Spitzenspeicher %d KB, Eingabe %d KB, %.2f KB je Transaktion über der Eingabe\n",
               l, w, 100000 / w, u + s, 100000 / (u + s), k, b / 1024, (k - b / 1024) / 100000 }'
}

measure "Überweisungen" "$work/in/credits.dta" "$work/in/credits.dta" -o "$work/out-credit" --format 3.0 \
    --delivery standard
measure "Lastschriften" "$work/in/debits.dta,$work/in/mandates.csv" "$work/in/debits.dta" -o "$work/out-debit" \
    --format 3.0 --delivery standard --mandates "$work/in/mandates.csv" \
    --creditor-id "ORBELIN TESTFIRMA GMBH=DE98ZZZ09999999999"
