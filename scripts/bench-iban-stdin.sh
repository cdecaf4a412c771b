#!/usr/bin/env bash
# Lines per second of orbelin-cli iban --stdin on 1,000,000 lines "BLZ KONTO" (accounts at every
# bank code that pass their check), output to a file. Needs a Release build in build-release
# (BUILD_DIR=build-release scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DORBELIN_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-release}"
lines="${LINES_COUNT:-1000000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" ORBELIN_COMMON_APPDATA="$work/common" ORBELIN_SETTINGS_DIR="$work/settings"
mkdir -p "$ORBELIN_SETTINGS_DIR"
mkdir -p "$work/settings"
"$build/bench/bench_iban" --write-lines "$work/in.txt" "$lines"
for run in 1 2 3; do
    /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" \
        "$build/src/orbelin-cli" iban --stdin < "$work/in.txt" > "$work/out.txt"
    read -r wall user sys kb < "$work/time.txt"
    awk -v n="$lines" -v w="$wall" -v u="$user" -v s="$sys" -v k="$kb" -v r="$run" 'BEGIN {
        printf "Lauf %d: %d Zeilen in %.2f s (%.0f Zeilen/s), CPU %.2f s, Spitzenspeicher %d KB\n",
               r, n, w, n / w, u + s, k }'
done
echo "Ausgabezeilen: $(wc -l < "$work/out.txt"), ohne IBAN: $(grep -c '^	' "$work/out.txt" || true)"
