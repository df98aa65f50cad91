#!/usr/bin/env bash
# Checks the include graph against the layers' rules and prints every
# include that breaks one; exits 1 when there is any.
#   - the game (src/) includes no SDL header;
#   - the engine includes nothing of the game's folders;
#   - the actors (player/, terrain/, enemies/) include nothing of game/;
#   - the screens (tv/, menus/) include nothing of game/.
set -euo pipefail
cd "$(dirname "$0")/.."

game_folders='app|game|player|terrain|enemies|menus|tv'
status=0

# Prints the includes under the folders ($1) that match the pattern ($2),
# under the rule's name ($3).
forbid() {
  local folders=$1 pattern=$2 rule=$3 found
  # shellcheck disable=SC2086
  found=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" $folders || true)
  if [ -n "$found" ]; then
    echo "check_includes: $rule:"
    echo "$found" | sed 's/^/  /'
    status=1
  fi
}

forbid src 'SDL2?/|SDL[_.a-z]*\.h' "the game includes an SDL header"
forbid engine "src/|($game_folders)/" "the engine includes the game"
forbid "src/player src/terrain src/enemies" 'game/' "an actor includes game/"
forbid "src/tv src/menus" 'game/' "a screen includes game/"

if [ "$status" -eq 0 ]; then echo "check_includes: the include graph keeps its rules"; fi
exit "$status"
