#!/usr/bin/env bash
# Builds a Release tree, runs the benchmarks and measurements, and writes
# their figures, each beside its goal, into the "Performance" section of
# README.md (between its marker comments, replacing the previous figures).
#
#   scripts/perf_report.sh [--build-dir DIR] [--no-readme]     (JOBS=N: build jobs)
#
# DIR defaults to build/perf. With --no-readme the section is printed only.
# Figures depend on the machine and on how busy it is: the section says
# which machine and load they were taken at.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/perf
write_readme=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build="$2"; shift 2 ;;
    --no-readme) write_readme=0; shift ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "perf_report.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done

log() { printf '%s\n' "perf_report: $*" >&2; }

# --- Build.
# The tests are not needed for the figures.
log "building a Release tree in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTELLARUNE_BUILD_TESTS=OFF \
  -DTELLARUNE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target game_bench sdl_bench report_bench \
  engine_bench tellarune >&2

game_bench="$build/bench/game/game_bench"
sdl_bench="$build/bench/sdl/sdl_bench"
engine_bench="$build/bench/engine_bench"
report_bench="$build/bench/report/report_bench"
host="$build/desktop/tellarune"
for program in "$game_bench" "$sdl_bench" "$engine_bench" "$report_bench" "$host"; do
  [ -x "$program" ] || { echo "perf_report.sh: $program was not built" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# value KEY LINE: the value of key=value in a "name key=value ..." line.
value() { printf '%s\n' "$2" | tr ' ' '\n' | sed -n "s/^$1=//p" | head -n1; }
# count N WORD: "1 frame", "2 frames".
count() { if [ "$1" = 1 ]; then echo "1 $2"; else echo "$1 $2s"; fi; }
# verdict MEASURED OP GOAL: "met" or "missed" (numbers, compared by awk).
verdict() {
  case "$1$3" in *[!0-9.e+-]* | "") echo "not measured"; return ;; esac
  awk -v a="$1" -v b="$3" "BEGIN { exit !(a $2 b) }" && echo met || echo missed
}

# --- The game layer's step (bench/game).
log "game layer's step (bench/game)"
"$game_bench" >"$work/game.out" 2>"$work/game.err" || true
game_line="$(grep -E '^[0-9]+ frames \(' "$work/game.err" | tail -n1 || true)"
if [ -z "$game_line" ]; then
  echo "perf_report.sh: bench/game printed no figures:" >&2
  cat "$work/game.err" >&2
  exit 1
fi
# Its summary line reads like "20000 frames (79% in play): 9.0 us a frame on
# average, 2501.6 us the slowest; 7 allocating frames (147 allocations), 0 of
# them without a kill or a best-score write; in all 7 frames with a kill, 6
# with a best-score write; ...". Each figure is taken by its own words, so a
# reworded summary loses only the figures whose words changed ("?").
game_field() {
  local match
  match="$(grep -oE "$1" <<<"$game_line" | head -n1 || true)"
  if [ -z "$match" ]; then echo "?"; else grep -oE '[0-9]+(\.[0-9]+)?' <<<"$match" | head -n1; fi
}
game_frames="$(game_field '^[0-9]+ frames')"
game_play="$(game_field '[0-9]+% in play')"
game_us="$(game_field '[0-9.]+ us a frame on average')"
game_slowest="$(game_field '[0-9.]+ us the slowest')"
game_alloc_frames="$(game_field '[0-9]+ allocating frames')"
game_allocs="$(game_field '[0-9]+ allocations\)')"
game_kills="$(game_field '[0-9]+ (frames )?with a kill')"
game_bests="$(game_field '[0-9]+ with a best-score write')"
game_neither="$(game_field '[0-9]+ (of them without a kill|with neither)')"

# --- Draw calls per screen, headless frame rate (bench/report).
log "draw calls on every screen"
"$report_bench" screens >"$work/screens.out" 2>"$work/screens.err" || {
  cat "$work/screens.err" >&2
  exit 1
}
log "headless frames per second"
"$report_bench" run 5 20000 >"$work/run.out" 2>"$work/run.err" || {
  cat "$work/run.err" >&2
  exit 1
}
headless="$(grep '^headless ' "$work/run.out")"
allocs="$(grep '^allocations ' "$work/run.out")"

# --- The host from outside: first frame and peak memory.
log "start to first frame"
"$report_bench" launch "$host" 7 >"$work/launch.out" 2>"$work/launch.err" || {
  cat "$work/launch.err" >&2
  exit 1
}
log "peak memory per asset folder"
"$report_bench" memory "$host" 1200 >"$work/memory.out" 2>"$work/memory.err" || {
  cat "$work/memory.err" >&2
  exit 1
}
log "system time and page faults per frame of the host"
"$report_bench" faults "$host" 1200 >"$work/faults.out" 2>"$work/faults.err" || {
  cat "$work/faults.err" >&2
  exit 1
}
"$report_bench" textures ipadhd >"$work/textures.out" 2>"$work/textures.err" || {
  cat "$work/textures.err" >&2
  exit 1
}

# --- Sprite throughput against a bare SDL loop (bench/sdl).
log "sprite throughput (bench/sdl)"
"$sdl_bench" --benchmark_filter=SpritesWithinOneFrame --benchmark_format=json \
  >"$work/sdl.json" 2>"$work/sdl.err" || {
  cat "$work/sdl.err" >&2
  exit 1
}
# Numbers in the JSON come in exponent form: shown with `digits` decimals.
json_number() {
  sed -n "s/.*\"$1\": *\([-0-9.e+]*\).*/\1/p" "$work/sdl.json" | head -n1 |
    awk -v digits="$2" '{ printf "%.*f", digits, $1 }'
}
engine_sprites="$(json_number engine_sprites 0)"
bare_sprites="$(json_number bare_sprites 0)"
sprite_ratio="$(json_number engine_over_bare 2)"

# --- How the engine's costs grow with the scene: a scene change per node at
# 1,000 and 32,000 acting nodes (bench/engine_bench), and the engine's vertex
# work over a bare SDL loop with the sprites out of view (bench/sdl). Both are
# medians of five runs, as a single one moves with the machine's load.
# five_runs PROGRAM FILTER NAME: the benchmarks' medians in $work/NAME.json.
five_runs() {
  "$1" --benchmark_filter="$2" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/$3.json" 2>"$work/$3.err" || {
    cat "$work/$3.err" >&2
    exit 1
  }
}
log "scene changes at 1,000 and 32,000 nodes (bench/engine_bench)"
five_runs "$engine_bench" 'SceneChange/(1000|32000)/' scene
log "vertex work with the sprites out of view (bench/sdl)"
five_runs "$sdl_bench" 'OutOfView/' unseen
# median FILE NAME KEY: the counter KEY of the median of the benchmark NAME.
median() {
  awk -v name="\"name\": \"$2_median\"," -v key="\"$3\":" '
    index($0, name) { inside = 1 }
    inside && index($0, key) { sub(/.*: */, ""); sub(/,$/, ""); print; exit }
  ' "$1"
}
# scene_stage STAGE: the ratio, then ns a node at 1,000 and at 32,000.
scene_stage() {
  local small big
  small="$(median "$work/scene.json" BM_SceneChange/1000/manual_time "$1_ns/node")"
  big="$(median "$work/scene.json" BM_SceneChange/32000/manual_time "$1_ns/node")"
  awk -v s="$small" -v b="$big" 'BEGIN { printf "%.2f %.1f %.1f", b / s, s, b }'
}
unseen_ratio() {
  median "$work/unseen.json" OutOfView/iterations:1 "engine_over_bare_$1" |
    awk '{ printf "%.2f", $1 }'
}

# --- The section.
screen_row() {
  local line label="$2"
  line="$(grep "^screen $1 " "$work/screens.out" || true)"
  if [ -z "$line" ]; then
    printf '| %s | not reached | | |\n' "$label"
    return
  fi
  local max mean frames goal="" met=""
  max="$(value max "$line")"
  mean="$(value mean "$line")"
  frames="$(value frames "$line")"
  if [ "$1" = run ]; then
    goal="at most 12"
    met="$(verdict "$max" '<=' 12)"
  fi
  printf '| %s | %s (mean %s over %s frames) | %s | %s |\n' "$label" "$max" "$mean" "$frames" \
    "$goal" "$met"
}

run_contents="$(grep '^run_contents ' "$work/screens.out")"
fps="$(value fps "$headless")"
launch_hd="$(grep 'folder=ipadhd' "$work/launch.out")"
memory_hd="$(grep 'folder=ipadhd' "$work/memory.out")"
textures_hd="$(grep '^textures ' "$work/textures.out")"
cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)"
[ -n "$cpu" ] || cpu="$(uname -m)"
# The machine's threads, and those the run was held to (taskset) when fewer.
threads="$(nproc --all) threads"
[ "$(nproc)" = "$(nproc --all)" ] || threads="$threads, the run held to $(nproc)"

section="$work/section.md"
{
  echo "<!-- performance:begin (written by scripts/perf_report.sh; edits here are replaced) -->"
  echo "## Performance"
  echo
  echo "Measured by \`scripts/perf_report.sh\` on $(date -u +%Y-%m-%d) at commit" \
    "\`$(git rev-parse --short HEAD 2>/dev/null || echo unknown)\`, Release build," \
    "on $cpu ($threads, load average $(cut -d' ' -f1-3 /proc/loadavg))." \
    "Times are wall-clock and move with the machine's load."
  echo
  echo "| figure | measured | goal | |"
  echo "|---|---|---|---|"
  printf '| game layer step, time per frame (bench/game: one Director frame, actions, the game layer'"'"'s step and the draw list, timed apart from the scripted player; %s frames, %s%% in play) | %s us mean, %s us slowest | under 20 us | %s |\n' \
    "$game_frames" "$game_play" "$game_us" "$game_slowest" "$(verdict "$game_us" '<' 20)"
  printf '| game layer step, heap allocations (bench/game) | %s allocated outside kills and best-score writes (%s, %s in all: %s with a kill, %s with a best-score write) | 0, kill and best-score frames aside | %s |\n' \
    "$(count "$game_neither" frame)" "$(count "$game_alloc_frames" "allocating frame")" \
    "$(count "$game_allocs" allocation)" "$game_kills" "$game_bests" \
    "$(verdict "$game_neither" '==' 0)"
  printf '| headless frames per second (the whole frame, actions, game and draw list, sound silenced; %s frames played by the autoplay bot, median of 5 runs of 20000) | %s (runs from %s to %s; %s with the bot'"'"'s own thinking) | over 100,000 | %s |\n' \
    "$(value frames "$headless")" "$fps" "$(value slowest_chunk "$headless")" \
    "$(value fastest_chunk "$headless")" "$(value with_bot_fps "$headless")" \
    "$(verdict "$fps" '>' 100000)"
  printf '| heap allocations in that run (bench/report) | %s allocated outside kills and best-score writes (%s) | 0 | %s |\n' \
    "$(count "$(value unexplained_frames "$allocs")" frame)" \
    "$(count "$(value unexplained_allocations "$allocs")" allocation)" \
    "$(verdict "$(value unexplained_frames "$allocs")" '==' 0)"
  while read -r line; do
    printf '| start to first frame shown, %s (%s, --offscreen, fresh settings, %s runs) | %s ms median (%s to %s) | within 200 ms | %s |\n' \
      "$(value folder "$line")" "$(value window "$line")" "$(value runs "$line")" \
      "$(value median_ms "$line")" "$(value min_ms "$line")" "$(value max_ms "$line")" \
      "$(verdict "$(value median_ms "$line")" '<=' 200)"
  done <"$work/launch.out"
  while read -r line; do
    folder="$(value folder "$line")"
    goal="" met=""
    if [ "$folder" = ipadhd ]; then
      goal="under 150 MB"
      met="$(verdict "$(value peak_mb "$line")" '<' 150)"
    fi
    printf '| peak memory, %s (%s, --offscreen --autoplay, %s frames: loading, title, static, a run) | %s MB | %s | %s |\n' \
      "$folder" "$(value window "$line")" "$(value frames "$line")" "$(value peak_mb "$line")" \
      "$goal" "$met"
  done <"$work/memory.out"
  while read -r line; do
    printf '| system time per frame, %s (--offscreen --autoplay, the growth from %s to %s frames) | %s ms | under 0.1 ms | %s |\n' \
      "$(value window "$line")" "$(($(value frames "$line") / 2))" "$(value frames "$line")" \
      "$(value sys_ms_per_frame "$line")" "$(verdict "$(value sys_ms_per_frame "$line")" '<' 0.1)"
    printf '| minor page faults per frame, %s (as above; %s in the whole run) | %s | no growth (under 1) | %s |\n' \
      "$(value window "$line")" "$(value total_faults "$line")" \
      "$(value faults_per_frame "$line")" "$(verdict "$(value faults_per_frame "$line")" '<' 1)"
  done <"$work/faults.out"
  printf '| sprite throughput against a bare SDL_RenderGeometry loop (bench/sdl, moving sprites within one 60 Hz frame, software renderer) | %s (engine %s sprites, bare loop %s) | | |\n' \
    "$sprite_ratio" "$engine_sprites" "$bare_sprites"
  for stage in build enter frame teardown; do
    read -r ratio small big <<<"$(scene_stage "$stage")"
    printf '| scene change, %s: time per node at 32,000 acting nodes over that at 1,000 (bench/engine_bench SceneChange, median of 5) | %s (%s ns a node, then %s) | within 1.5 | %s |\n' \
      "$stage" "$ratio" "$small" "$big" "$(verdict "$ratio" '<=' 1.5)"
  done
  for sprites in 500 2000 8000; do
    ratio="$(unseen_ratio "$sprites")"
    printf '| engine over a bare SDL_RenderGeometry loop, %s sprites out of view (bench/sdl OutOfView: the vertex work without pixels, pairs interleaved, median of 5) | %s | within 1.10 | %s |\n' \
      "$sprites" "$ratio" "$(verdict "$ratio" '<=' 1.10)"
  done
  echo
  echo "Draw calls per frame on each screen (headless, 1366x768, \`bench/report\`'s tour:" \
    "the busiest frame, then the mean). The run's frames held enemies in" \
    "$(value enemies "$run_contents"), power-ups in $(value powerups "$run_contents")," \
    "a guest form in $(value guest_form "$run_contents") and the television's static in" \
    "$(value static "$run_contents") of $(value frames "$run_contents"); coins in" \
    "$(value coins "$run_contents")."
  echo
  echo "| screen | draw calls | goal | |"
  echo "|---|---|---|---|"
  screen_row loading "loading"
  screen_row menu "title screen"
  screen_row credits "credits"
  screen_row tutorial "tutorial"
  screen_row noise_transition "noise transition"
  screen_row countdown "countdown"
  screen_row run "run"
  screen_row pause "pause"
  screen_row game_over "game over"
  screen_row fade "fades between screens"
  echo
  echo "Pictures held after every screen has been shown, ipadhd:" \
    "$(value count "$textures_hd") textures, $(value mb "$textures_hd") MB at four bytes a pixel;" \
    "the largest: $(grep '^texture ' "$work/textures.out" | sort -t= -k5 -rn | head -n4 |
      while read -r t; do printf '%s %s (%s MB), ' "$(value file "$t")" "$(value size "$t")" "$(value mb "$t")"; done |
      sed 's/, $//')."
  echo "<!-- performance:end -->"
} >"$section"

if [ "$write_readme" = 0 ]; then
  cat "$section"
  exit 0
fi

# Replace the marked section, or add it at the end the first time.
if grep -q '^<!-- performance:begin' README.md; then
  awk -v section="$section" '
    /^<!-- performance:begin/ { while ((getline line < section) > 0) print line; skip = 1; next }
    /^<!-- performance:end -->/ { skip = 0; next }
    !skip { print }
  ' README.md >"$work/README.md"
else
  { cat README.md; echo; cat "$section"; } >"$work/README.md"
fi
cp "$work/README.md" README.md
log "README.md: Performance section written"
cat "$section"
