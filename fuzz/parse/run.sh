#!/usr/bin/env bash
# Runs the whole-parse fuzzer for SECONDS (default 600) with JOBS workers (default 2), seeded
# from fuzz/parse/seeds and the sv-tests corpus beside the checkout; new inputs go to
# build/fuzz/parse-corpus, crash files and the workers' logs to build/fuzz/parse-findings.
set -euo pipefail
top=$(realpath "$(dirname "$0")/../..")
secs=${1:-600}
jobs=${JOBS:-2}
corpus=$(realpath -m "${TARV_CORPUS_DIR:-$top/../shared/corpus/sv-tests}")
out=$top/build/fuzz
mkdir -p "$out/parse-corpus" "$out/parse-findings"
seeds=("$top/fuzz/parse/seeds")
if [ -d "$corpus" ]; then seeds+=("$corpus"); fi
cd "$out/parse-findings"
exec "$out/fuzz/parse/tarv_parse_fuzzer" -jobs="$jobs" -workers="$jobs" -max_total_time="$secs" \
  -timeout=20 -rss_limit_mb=4096 -max_len=16384 -dict="$top/fuzz/parse/parse.dict" \
  -print_final_stats=1 "$out/parse-corpus" "${seeds[@]}"
