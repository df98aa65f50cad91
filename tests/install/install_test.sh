#!/usr/bin/env bash
# Installs this build into a scratch prefix, as a player would with
# `cmake --install`, and checks the installed game: its layout, its desktop
# entry and icons, and that the installed program, started from somewhere
# else, plays with the assets installed beside it.
#   install_test.sh CMAKE BUILD_DIR
set -uo pipefail

cmake_bin=$1
build=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tellarune_install_XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Width and height of a PNG from its IHDR chunk; "" when not a PNG.
png_size() {
  local signature
  signature=$(od -An -tx1 -N8 "$1" 2>/dev/null | tr -d ' \n')
  [ "$signature" = "89504e470d0a1a0a" ] || return 0
  local w h
  w=$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')
  h=$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')
  echo "${w}x${h}"
}

# --- Install.
if ! "$cmake_bin" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# --- Layout: the program, the three asset folders, the entry and the icons,
# and nothing else (no generator stamp, no test or build tools).
[ -x "$prefix/bin/tellarune" ] || fail "bin/tellarune is not an installed program"
for folder in ipadhd ipad iphone; do
  for file in sprite_sheet.plist sprite_sheet.png balance.plist font.fnt big_font.fnt \
    particle_texture.plist background.mp3 Sounds; do
    [ -e "$prefix/share/tellarune/assets/$folder/$file" ] ||
      fail "share/tellarune/assets/$folder/$file is missing"
  done
done
for size in 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tellarune.png
  got=$(png_size "$icon")
  [ "$got" = "${size}x${size}" ] || fail "icon ${size}x${size}: got '${got}' from $icon"
done
entry=$prefix/share/applications/tellarune.desktop
[ -f "$entry" ] || fail "share/applications/tellarune.desktop is missing"
unexpected=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) \
  ! -path ./bin/tellarune \
  ! -path './share/tellarune/assets/ipadhd/*' ! -path './share/tellarune/assets/ipad/*' \
  ! -path './share/tellarune/assets/iphone/*' \
  ! -path ./share/applications/tellarune.desktop \
  ! -path './share/icons/hicolor/*/apps/tellarune.png')
[ -z "$unexpected" ] || fail "installed beyond the game: $unexpected"

# --- The desktop entry: the keys a menu needs, naming what was installed.
if [ -f "$entry" ]; then
  [ "$(head -n 1 "$entry")" = "[Desktop Entry]" ] || fail "the entry does not open with [Desktop Entry]"
  for line in "Type=Application" "Name=Tellarune" "Exec=tellarune" "Icon=tellarune" \
    "Terminal=false" "Categories=Game;ArcadeGame;"; do
    grep -qxF "$line" "$entry" || fail "the entry lacks '$line'"
  done
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
  else
    echo "note: desktop-file-validate not installed (scripts/setup.sh installs it); keys checked only"
  fi
fi

# --- The installed program plays from another folder, its settings in a
# folder of the test's own: a picture of the loading screen in 30 frames.
cd "$elsewhere"
if ! "$prefix/bin/tellarune" --offscreen --window 1366x768 --frames 30 --screenshot "$elsewhere/shot.png" \
  --data-dir "$elsewhere/data" >"$scratch/play.log" 2>&1; then
  cat "$scratch/play.log"
  fail "the installed program did not play 30 frames"
fi
grep -q "no generated assets found" "$scratch/play.log" && fail "the installed program found no assets"
[ "$(png_size "$elsewhere/shot.png")" = "1366x768" ] || fail "no 1366x768 screenshot from the installed program"
[ -n "$(ls -A "$elsewhere/data" 2>/dev/null)" ] || fail "nothing written to --data-dir"

# --- ... and those assets are the installed ones, not the build tree's: with
# the installed copy's font gone, it stops naming that font (the build tree
# still has its own). A 768-pixel-high frame plays the "ipad" art.
rm "$prefix/share/tellarune/assets/ipad/font.fnt"
if "$prefix/bin/tellarune" --headless --window 1366x768 --frames 30 --data-dir "$elsewhere/data" \
  >"$scratch/damaged.log" 2>&1; then
  fail "the installed program played without its installed font: it reads other assets"
elif ! grep -q "font.fnt" "$scratch/damaged.log"; then
  cat "$scratch/damaged.log"
  fail "the installed program failed without naming the missing font"
fi

if [ "$failures" -gt 0 ]; then
  echo "install test: $failures check(s) failed"
  exit 1
fi
echo "install test: the installed game is complete and plays"
