#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Safe to run again: it only calls apt-get when something is not installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libasound2-dev
  libpugixml-dev libsqlite3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libmp3lame-dev libstb-dev fonts-dejavu-core
  clang libclang-rt-dev llvm
  xvfb xauth
  desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package the build needs is installed."
  exit 0
fi

echo "setup: installing with apt-get: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done."
