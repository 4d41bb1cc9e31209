#!/usr/bin/env bash
# The whole-parse fuzzer for SECONDS: the same as `bash fuzz/run.sh parse SECONDS`, which says
# what the environment may set (JOBS, MAX_LEN, TIMEOUT) and where the inputs and findings go.
exec bash "$(dirname "$0")/../run.sh" parse "$@"
