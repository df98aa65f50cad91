#!/usr/bin/env bash
# Measures the web build's budgets (download before the title screen, first
# frame, frame CPU time beside the desktop's) and writes them into README's
# web performance block:
#   scripts/web_budget.sh [--runs N] [--no-readme]
# Builds the web preset and a Release desktop program (build/perf, as
# scripts/perf_report.sh does) first. Figures move with the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/web.sh --build-only >&2
scripts/setup.sh --web-test >&2
tests/web/run.sh --install >&2
cmake -S . -B build/perf -DCMAKE_BUILD_TYPE=Release -DTELLARUNE_BUILD_TESTS=OFF >/dev/null
cmake --build build/perf -j"${JOBS:-$(nproc)}" --target tellarune >&2
exec node scripts/web_budget.mjs --site build/web/site --desktop build/perf/desktop/tellarune "$@"
