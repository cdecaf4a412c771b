#!/usr/bin/env bash
# Builds the Release programs into build-package/ (or PACKAGE_BUILD_DIR) and makes the two Debian
# packages there: orbelin-cli_VERSION_ARCH.deb (command line, no Qt) and orbelin_VERSION_ARCH.deb
# (desktop application). Prints the package files. Installs missing build packages with apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${PACKAGE_BUILD_DIR:-build-package}"
scripts/install-deps.sh
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DORBELIN_TESTS=OFF -DORBELIN_BENCH=OFF "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" \
      "${launcher[@]}" > /dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB > cpack.log) || { cat "$build_dir/cpack.log" >&2; exit 1; }
ls -1 "$PWD/$build_dir"/*.deb
