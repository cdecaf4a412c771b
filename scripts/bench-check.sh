#!/usr/bin/env bash
# Speed and peak memory of orbelin-cli check against xmllint --noout --stream --schema (libxml2's
# own streaming validation) on the same file, side by side: the pain.001.001.09 document of N credit
# transfers (default 10^6, about 1.1 GB) as orbelin-cli convert writes it; KINDS="credit debit" adds
# the pain.008.001.08 document of as many direct debits. MB/s are MiB of XML per second of wall
# time and of CPU time (user + system; the fairer figure on a busy machine); peak memory is the
# maximum resident set from /usr/bin/time.
# Needs a Release build in build-release (BUILD_DIR=build-release scripts/build.sh
# -DCMAKE_BUILD_TYPE=Release -DORBELIN_TESTS=OFF -DORBELIN_BENCH=ON) and xmllint (libxml2-utils).
#   scripts/bench-check.sh [N]      WORK=DIR keeps the inputs in DIR (they are large)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-release}"
orders="${1:-1000000}"
kinds="${KINDS:-credit}"
if [ -n "${WORK:-}" ]; then
    work="$WORK"
    mkdir -p "$work"
else
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi
export XDG_CONFIG_HOME="$work/config" ORBELIN_COMMON_APPDATA="$work/common" ORBELIN_SETTINGS_DIR="$work/settings"
mkdir -p "$work/settings"
cli="$build/src/orbelin-cli"

# wall seconds, CPU seconds and peak KiB of the command; its output is dropped, its exit code
# ignored (check: 1 = findings)
measure() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" > /dev/null 2>&1 || true
    awk '{ printf "%s %.2f %s", $1, $2 + $3, $4 }' "$work/time.txt"
}

for kind in $kinds; do
    file="$work/$kind/DTA00001.xml"
    schema=pain.001.001.09
    [ "$kind" = debit ] && schema=pain.008.001.08
    if [ ! -s "$file" ]; then
        [ -s "$work/in/credits.dta" ] || "$build/bench/bench_convert" --write-inputs "$work/in" "$orders" > /dev/null
        rm -rf "${work:?}/$kind" && mkdir -p "$work/$kind"
        if [ "$kind" = credit ]; then
            "$cli" convert --quiet "$work/in/credits.dta" -o "$work/credit" --now 2026-01-05T10:00:00 > /dev/null
        else
            "$cli" convert --quiet "$work/in/debits.dta" -o "$work/debit" --now 2026-01-05T10:00:00 \
                --mandates "$work/in/mandates.csv" --creditor-id "ORBELIN TESTFIRMA GMBH=DE98ZZZ09999999999" > /dev/null
        fi
    fi
    size=$(stat -c %s "$file")
    read -r ourWall ourCpu ourRss <<< "$(measure "$cli" check "$file")"
    read -r theirWall theirCpu theirRss <<< "$(measure xmllint --noout --stream --schema "schemas/$schema.xsd" "$file")"
    awk -v k="$kind" -v s="$schema" -v b="$size" -v ow="$ourWall" -v oc="$ourCpu" -v om="$ourRss" \
        -v tw="$theirWall" -v tc="$theirCpu" -v tm="$theirRss" 'BEGIN {
        mb = b / 1048576
        printf "%s (%s, %.1f MB):\n", k, s, mb
        printf "  orbelin-cli check                %7.2f s = %6.1f MB/s (CPU %7.2f s = %6.1f MB/s), peak %6.1f MiB\n",
               ow, mb / ow, oc, mb / oc, om / 1024
        printf "  xmllint --noout --stream --schema %6.2f s = %6.1f MB/s (CPU %7.2f s = %6.1f MB/s), peak %6.1f MiB\n",
               tw, mb / tw, tc, mb / tc, tm / 1024
        printf "  time ratio check/xmllint: wall %.2f, CPU %.2f\n", ow / tw, oc / tc }'
done
