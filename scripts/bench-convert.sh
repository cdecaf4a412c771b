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

measure() {   # label, input file, then the rest of the command line
    local label="$1" input="$2"
    shift 2
    /usr/bin/time -v -o "$work/time.txt" "$build/src/orbelin-cli" convert "$input" --quiet "$@" > /dev/null
    local seconds kb size
    seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {split($2, t, ":"); s = 0; for (i = 1; i <= length(t); i++) s = s * 60 + t[i]; print s}' "$work/time.txt")
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    size=$(stat -c %s "$input")
    awk -v l="$label" -v s="$seconds" -v k="$kb" -v b="$size" 'BEGIN {
        printf "%s: %.2f s, %.0f Transaktionen/s, Spitzenspeicher %d KB, Eingabe %d KB, %.2f KB je Transaktion über der Eingabe\n",
               l, s, 100000 / s, k, b / 1024, (k - b / 1024) / 100000 }'
}

measure "Überweisungen" "$work/in/credits.dta" -o "$work/out-credit" --format 3.0 --delivery standard
measure "Lastschriften" "$work/in/debits.dta" -o "$work/out-debit" --format 3.0 --delivery standard \
    --mandates "$work/in/mandates.csv" --creditor-id "ORBELIN TESTFIRMA GMBH=DE98ZZZ09999999999"
