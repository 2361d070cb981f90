#!/usr/bin/env bash
# Long fuzzing runs (make fuzz): the three in-process targets and the session fuzzer side
# by side, each for FUZZ_SECONDS seconds, or FUZZ_RUNS inputs / FUZZ_SESSIONS sessions.
# Corpora grow in build/fuzz-work/corpus between runs; findings land in
# build/fuzz-work/artifacts (inputs) and build/fuzz-work/sessions (JSON); logs in
# build/fuzz-work/logs. FUZZ_WORK, FUZZ_BIN_DIR and FUZZ_ENGINE point elsewhere (for
# instance at copies, so that a rebuild does not change programs under a running fuzzer);
# FUZZ_SESSION_ARGS adds options to the session fuzzer.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${FUZZ_WORK:-$root/build/fuzz-work}
bin=${FUZZ_BIN_DIR:-$root/build/fuzz/fuzz}
engine=${FUZZ_ENGINE:-$root/build/sanitize/zorva}
logs=$work/logs
mkdir -p "$logs"
seed=${FUZZ_SEED:-$(date +%s)}
if [ -n "${FUZZ_RUNS:-}${FUZZ_SESSIONS:-}" ]; then
  target_budget=(-runs="${FUZZ_RUNS:-1000000}")
  session_budget=(--sessions "${FUZZ_SESSIONS:-1000}")
else
  target_budget=(-max_total_time="${FUZZ_SECONDS:-600}")
  session_budget=(--seconds "${FUZZ_SECONDS:-600}")
fi
echo "fuzz: seed $seed, budget ${target_budget[*]} / ${session_budget[*]}; logs in $logs"

pids=()
for t in position move_text go_option; do
  FRESH=0 SEED=$seed bash "$root/fuzz/run_target.sh" "$bin/${t}_fuzz" "$root/fuzz" "$work" \
    "${target_budget[@]}" >"$logs/$t.log" 2>&1 &
  pids+=($!)
done
python3 "$root/fuzz/session_fuzz.py" --program "$engine" --seed "$seed" "${session_budget[@]}" \
  --keep-going --save-dir "$work/sessions" ${FUZZ_SESSION_ARGS:-} >"$logs/session.log" 2>&1 &
pids+=($!)

failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
for t in position move_text go_option; do
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$logs/$t.log" | grep -o '[0-9]*$')
  faults=$(grep -c 'Test unit written\|FUZZ FAULT' "$logs/$t.log")
  echo "fuzz: $t: ${runs:-?} inputs, corpus $(ls "$work/corpus/${t}_fuzz" | wc -l) files, $faults findings"
done
echo "fuzz: session: $(tail -1 "$logs/session.log")"
grep -h '^FAIL\|FUZZ FAULT\|ERROR: \|runtime error' "$logs"/*.log | head -20
exit $failed
