#!/usr/bin/env bash
# Builds orbelin-cli and converts the shipped sample credit-transfer file into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
ORBELIN_TESTS=OFF scripts/build.sh -DORBELIN_TESTS=OFF -DORBELIN_BENCH=OFF
mkdir -p out
build/src/orbelin-cli convert examples/ueberweisungen.dta -o out
