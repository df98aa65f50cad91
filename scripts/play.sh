#!/usr/bin/env bash
# Installs what is missing, builds the game (the RelWithDebInfo build that
# scripts/test.sh uses too) and plays it.
# Every argument goes to the program: scripts/play.sh --window 1280x720
# (scripts/play.sh --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh >&2
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target tellarune >&2

program=build/dev/desktop/tellarune
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  case " $* " in
    *" --offscreen "* | *" --headless "* | *" --help "* | *" -h "*) ;;
    *)
      echo "play: no display found; the game needs a desktop session (or try" >&2
      echo "play:   scripts/play.sh --offscreen --frames 900 --screenshot shot.png)" >&2
      exit 1
      ;;
  esac
fi
exec "$program" "$@"
