#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz (its own build; the
# main gcc build is not touched) and runs each one for a fixed time, all at
# once, starting from the seed corpus in fuzz/corpus/<target>/. Fails when any
# target finds a crash, a sanitizer report, a leak, a timeout or runs out of
# memory; the input that did it is left in build/fuzz/artifacts/.
#
#   scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [seconds per target]" >&2; exit 2 ;;
esac

scripts/setup.sh

build=build/fuzz
targets=(plist sprite_sheet particle bmfont settings replay png_header)

echo "fuzz: configuring $build with clang"
cmake -S . -B "$build" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTELLARUNE_BUILD_FUZZ=ON -DTELLARUNE_BUILD_TESTS=OFF \
  -DTELLARUNE_BUILD_BENCH=OFF -DTELLARUNE_BUILD_SDL=OFF >/dev/null
cmake --build "$build" --target fuzzers -j"$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

mkdir -p "$build/artifacts" "$build/logs"
echo "fuzz: running ${targets[*]} for ${seconds} s each"
pids=()
for t in "${targets[@]}"; do
  # New inputs go to the working corpus in the build tree; the committed
  # seeds are only read.
  mkdir -p "$build/corpus/$t" "$build/seeds/$t"
  # Seeds that are bytes, not text, are kept as hex (NAME.hex) and written
  # out here, so that nothing binary is committed.
  for hex in fuzz/corpus/"$t"/*.hex; do
    [ -e "$hex" ] || continue
    perl -ne 'chomp; print pack("H*", $_)' "$hex" >"$build/seeds/$t/$(basename "$hex" .hex)"
  done
  "$build/fuzz/${t}_fuzzer" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/${t}-" \
    "$build/corpus/$t" "fuzz/corpus/$t" "$build/seeds/$t" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  log="$build/logs/$t.log"
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  corpus=$(find "$build/corpus/$t" -type f | wc -l)
  printf 'fuzz: %-12s %-6s %10s executions, %5s inputs in the working corpus\n' \
    "$t" "$status" "${runs:-?}" "$corpus"
  if [ "$status" = FAILED ]; then
    grep -E "ERROR|SUMMARY|property broken|runtime error|artifact" "$log" | head -20 || true
    echo "fuzz: full log in $log"
  fi
done
exit "$failed"
