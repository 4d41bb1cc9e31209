#!/usr/bin/env bash
# Runs one fuzzer of the fuzz build (build/fuzz, made as fuzz/CMakeLists.txt says) for SECONDS
# (default 600):
#   bash fuzz/run.sh lexer|preprocessor|parse [SECONDS]
# seeded from the fuzzer's own seeds and the sv-tests corpus beside the checkout
# (TARV_CORPUS_DIR). New inputs go to build/fuzz/FUZZER-corpus, crash files (and with several
# workers their logs) to build/fuzz/FUZZER-findings. The environment may set
#   JOBS     workers, default 2; with 1 the fuzzer runs in the foreground and prints there
#   MAX_LEN  the longest input in bytes, default per fuzzer below
#   TIMEOUT  the seconds one input may take before it counts as a hang, default per fuzzer below
set -euo pipefail
top=$(realpath "$(dirname "$0")/..")
name=${1:?usage: fuzz/run.sh lexer|preprocessor|parse [SECONDS]}
secs=${2:-600}
jobs=${JOBS:-2}
out=$top/build/fuzz
case "$name" in
  lexer)
    bin=$out/fuzz/tarv_lexer_fuzzer
    seeds=("$top/fuzz/seeds")
    dict=()
    max_len=16384 timeout=10 rss_mb=2048
    ;;
  preprocessor)
    bin=$out/fuzz/preprocessor/tarv_preprocessor_fuzzer
    seeds=("$top/fuzz/preprocessor/seeds")
    dict=(-dict="$top/fuzz/preprocessor/pp.dict")
    max_len=16384 timeout=10 rss_mb=2048
    ;;
  parse)
    bin=$out/fuzz/parse/tarv_parse_fuzzer
    # A main text over 64 KiB is preprocessed and parsed on the parse's own stack from the start.
    # libFuzzer lengthens inputs a few bytes at a time and would seldom get there from the seeds
    # (a few KB at most), so one seed starts past it: the include seed with 70,000 blanks in its
    # main text, cheap to lex. Inputs may grow to twice the bound; a valid design of that size
    # parses (twice, and is rendered) in about 6 s instrumented, well within the timeout.
    long=$out/parse-long-seed
    mkdir -p "$long"
    { printf '%70000s' ''; cat "$top/fuzz/parse/seeds/includes.sv"; } >"$long/long_main_text.sv"
    seeds=("$top/fuzz/parse/seeds" "$long")
    dict=(-dict="$top/fuzz/parse/parse.dict")
    max_len=131072 timeout=30 rss_mb=4096
    ;;
  *)
    echo "unknown fuzzer '$name': lexer, preprocessor or parse" >&2
    exit 2
    ;;
esac
max_len=${MAX_LEN:-$max_len}
timeout=${TIMEOUT:-$timeout}
if [ ! -x "$bin" ]; then
  echo "$bin is not built: see fuzz/CMakeLists.txt" >&2
  exit 1
fi
corpus=$(realpath -m "${TARV_CORPUS_DIR:-$top/../shared/corpus/sv-tests}")
if [ -d "$corpus" ]; then seeds+=("$corpus"); fi
mkdir -p "$out/$name-corpus" "$out/$name-findings"
cd "$out/$name-findings"  # where libFuzzer writes crash files and the workers' logs
args=(-max_total_time="$secs" -timeout="$timeout" -rss_limit_mb="$rss_mb" -max_len="$max_len"
      "${dict[@]}" -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then args+=(-jobs="$jobs" -workers="$jobs"); fi
exec "$bin" "${args[@]}" "$out/$name-corpus" "${seeds[@]}"
