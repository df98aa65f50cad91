#!/usr/bin/env bash
# Runs browser test files with node's test runner:
#   tests/web/run.sh --install       installs the test's npm packages (npm ci)
#   tests/web/run.sh FILE.test.mjs   runs one file
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--install" ]; then
  # npm ci only when the lock file changed since the last install (npm's
  # own node_modules/.package-lock.json is written in another form, so a
  # copy of the lock file installed from is kept beside it).
  if ! cmp -s package-lock.json node_modules/.installed-from-lock.json 2>/dev/null; then
    npm ci --no-audit --no-fund
    cp package-lock.json node_modules/.installed-from-lock.json
  fi
  exit 0
fi
exec node --test "$@"
