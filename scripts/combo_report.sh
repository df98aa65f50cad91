#!/usr/bin/env bash
# Counts, over the bot's play on 20 seeds, the chances at a combo that the
# placed enemies offer (two standing close enough to be stomped in one
# bounce) by level, and the stomps and combos the bot makes. Builds the dev
# tree first. Usage: scripts/combo_report.sh [SEEDS [FRAMES_PER_SEED]]
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-20}
frames=${2:-36000}
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target report_bench assets >/dev/null
bench=build/dev/bench/report/report_bench

for seed in $(seq 1 "$seeds"); do "$bench" combos "$seed" "$frames"; done | awk '
  function value(key,   i, kv) {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == key) return kv[2] }
  }
  $1 == "combos_level" {
    l = value("level"); seconds[l] += value("seconds"); enemies[l] += value("deployed")
    chances[l] += value("chances"); if (l > top) top = l
  }
  $1 == "combos" { runs += value("runs"); stomps += value("stomps"); combos += value("combos") }
  END {
    for (l = 0; l <= top; ++l) {
      if (seconds[l] == 0) continue
      every = chances[l] > 0 ? sprintf("one every %.1f s", seconds[l] / chances[l]) : "none"
      printf "level %d: %.0f s of play, %d enemies, %d chances at a combo (%s)\n", \
        l, seconds[l], enemies[l], chances[l], every
    }
    printf "the bot: %d runs, %d stomps, %d combos\n", runs, stomps, combos
  }'
