#!/usr/bin/env bash
# Builds everything and runs all tests. With --sanitize the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer (folder build-asan); with --fuzz it fuzzes each reader for a while.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
case "$mode" in
  "")
    scripts/install-deps.sh
    BUILD_DIR=build scripts/build.sh -DORBELIN_TESTS=ON -DORBELIN_BENCH=ON
    ctest --test-dir build --output-on-failure --parallel "$(nproc)"
    ;;
  --sanitize)
    scripts/install-deps.sh
    BUILD_DIR=build-asan scripts/build.sh -DORBELIN_SANITIZE=ON -DORBELIN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
      ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
    ;;
  --fuzz)
    scripts/install-deps.sh --fuzz
    scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize|--fuzz]" >&2
    exit 2
    ;;
esac
