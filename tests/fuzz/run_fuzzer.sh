#!/bin/sh
# run_fuzzer.sh FUZZER WORK_DIR SEED_DIR [libFuzzer options...]
# Runs one fuzz target over its seeds; what it finds new goes to WORK_DIR/corpus
# (never into the seeds), a crashing input to WORK_DIR/crash-*.
set -e
fuzzer=$1 work=$2 seeds=$3
shift 3
mkdir -p "$work/corpus"
exec "$fuzzer" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds"
