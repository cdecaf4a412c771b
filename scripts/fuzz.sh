#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# from its seed corpus in fuzz/corpus/<target>. Skips cleanly when clang is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if ! command -v clang++ > /dev/null; then
  echo "fuzz: clang++ not found, fuzz targets skipped"
  exit 0
fi
BUILD_DIR=build-fuzz scripts/build.sh -DCMAKE_CXX_COMPILER=clang++ -DORBELIN_FUZZ=ON \
  -DORBELIN_TESTS=OFF -DORBELIN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
shopt -s nullglob
targets=(build-fuzz/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets built"
  exit 0
fi
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  echo "fuzz: $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=8192 "$corpus" \
    > "build-fuzz/$name.log" 2>&1 || { tail -50 "build-fuzz/$name.log"; exit 1; }
  tail -1 "build-fuzz/$name.log"
done
