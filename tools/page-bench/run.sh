#!/usr/bin/env bash
# Page benchmark on a distributor's real size: each list page in headless
# Chromium through orvanta-testhost on the generated database (time to first
# rows, to a settled page, and per-keystroke search latency), then the real
# window under Xvfb: its first page, and a long list scrolled in it.
#
#   bash tools/page-bench/run.sh [RUNS]      (default 3; needs a build in build/)
#
# The database is generated once (scale 1, seed 1, fixed end date) into
# $ORVANTA_BENCH_DATA (default /tmp/orvanta-page-bench) and reused.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build}
DATA=${ORVANTA_BENCH_DATA:-/tmp/orvanta-page-bench}
if [ ! -f "$DATA/Orvanta/orvanta.db" ]; then
  mkdir -p "$DATA/Orvanta"
  "$BUILD/orvanta-gendb" --out "$DATA/Orvanta/orvanta.db" --scale "${ORVANTA_BENCH_SCALE:-1}" --seed 1 --end 2026-12-01
fi
( cd "$ROOT/tests/e2e" && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund >/dev/null; } )
exec xvfb-run -a -s "-screen 0 1600x900x24" \
  node "$ROOT/tools/page-bench/bench.mjs" "$BUILD" "$DATA" "${1:-3}"
