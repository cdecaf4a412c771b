#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only when something is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
          libcrypto++-dev libsimpleini-dev libcli11-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev libxml2-dev libxml2-utils bc
          qt6-base-dev qt6-svg-dev qt6-translations-l10n libcurl4-openssl-dev libmimalloc-dev openssl xvfb xauth
          fonts-dejavu-core
          hunspell hunspell-de-de   # the spelling check of the shown texts
          libktoblzcheck1-dev   # ktoblzcheck: only for the side-by-side account check benchmark
          help2man librsvg2-bin groff-base bash-completion   # man pages, icons and completion (and their tests)
          dpkg-dev lintian desktop-file-utils appstream shared-mime-info)   # packages and their checks
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
