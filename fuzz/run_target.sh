#!/usr/bin/env bash
# Runs one libFuzzer target from its checked-in seeds:
#   run_target.sh PROGRAM FUZZ_DIR WORK_DIR [libFuzzer options...]
# New inputs go to WORK_DIR/corpus/NAME (kept between runs unless FRESH=1), findings to
# WORK_DIR/artifacts/NAME/; the seeds themselves are only read.
set -euo pipefail
program=$1 fuzz_dir=$2 work=$3
shift 3
name=$(basename "$program")
seeds=$fuzz_dir/corpus/${name%_fuzz}
corpus=$work/corpus/$name
artifacts=$work/artifacts/$name
[ "${FRESH:-1}" = 1 ] && rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
exec "$program" -seed="${SEED:-1}" -dict="$fuzz_dir/uci.dict" -max_len=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$corpus" "$seeds"
