#!/usr/bin/env bash
# Start-up benchmark: time from process start to the first page's load event
# in the desktop window (under Xvfb, after one unmeasured first start that
# creates the database and the profile), beside the time the same page takes to
# reach its load event in headless Chromium served by orvanta-testhost.
#
#   bash tools/startup-bench/run.sh [RUNS]      (default 5; needs a build in build/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build}
( cd "$ROOT/tests/e2e" && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund >/dev/null; } )
exec xvfb-run -a -s "-screen 0 1600x900x24" \
  node "$ROOT/tools/startup-bench/bench.mjs" "$BUILD" "${1:-5}"
