#!/usr/bin/env bash
# Builds the application and starts it on its embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j "$(nproc)"
if [ -x "$BUILD/orvanta" ]; then
  exec "$BUILD/orvanta" "$@"
fi
exec "$BUILD/orvanta-invoke" "$@"
