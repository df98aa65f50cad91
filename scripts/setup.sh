#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Safe to run again: it only calls apt-get when something is not installed.
#   scripts/setup.sh              the desktop build and its tests
#   scripts/setup.sh --web        also the web build and its local server
#   scripts/setup.sh --web-test   also the browser test (npm, chromium, firefox-esr)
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
# The web build: Emscripten, whose optimiser needs acorn, and node, which
# also runs the local server (scripts/web_server.mjs).
WEB_PACKAGES=(emscripten node-acorn nodejs)
# The browser test drives Debian's own chromium through playwright-core
# and Debian's firefox-esr through puppeteer-core, both from npm
# (tests/web/package.json); it never downloads a browser. Debian packs npm
# apart from nodejs; a nodejs from elsewhere brings its own.
WEB_TEST_PACKAGES=(chromium firefox-esr python3)
if ! command -v npm >/dev/null 2>&1; then WEB_TEST_PACKAGES+=(npm); fi

case "${1:-}" in
  "") ;;
  --web) PACKAGES+=("${WEB_PACKAGES[@]}") ;;
  --web-test) PACKAGES+=("${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [--web | --web-test]" >&2
    exit 2
    ;;
esac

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
