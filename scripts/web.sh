#!/usr/bin/env bash
# Builds the game for web browsers and serves it on this machine:
#   scripts/web.sh                 set up, build, serve on http://127.0.0.1:8080/
#   scripts/web.sh --port N        serve on port N instead
#   scripts/web.sh --build-only    set up and build, no server
#   scripts/web.sh --test          set up, build and run the browser test
# Installs what is missing first (Emscripten, node; for --test also chromium
# and npm), as scripts/setup.sh does for the desktop build.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
mode=serve
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      port="${2:?--port needs a number}"
      shift 2
      ;;
    --build-only) mode=build; shift ;;
    --test) mode=test; shift ;;
    *)
      echo "usage: scripts/web.sh [--port N | --build-only | --test]" >&2
      exit 2
      ;;
  esac
done

if [ "$mode" = test ]; then scripts/setup.sh --web-test; else scripts/setup.sh --web; fi
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"

case "$mode" in
  build) ;;
  test) ctest --preset web -L web ;;
  serve)
    echo "web: open http://127.0.0.1:${port}/ in a browser (Ctrl+C stops the server)"
    exec node scripts/web_server.mjs --root build/web/site --port "$port"
    ;;
esac
