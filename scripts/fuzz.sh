#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`) and runs each one for SECONDS
# (default 60), one after the other (FUZZ_PARALLEL=N runs N at once). Each
# target starts from its corpus in build/fuzz/corpus/NAME (kept between runs)
# and its seeds from the project's fixtures; an input that crashes is saved in
# build/fuzz/artifacts/NAME/ and fails the run.
#   scripts/fuzz.sh [SECONDS] [NAME ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for exe in "$build"/bin/fuzz_*; do
    [ -x "$exe" ] && names+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi

run_one() {
  local name=$1
  local exe=$build/bin/fuzz_$name
  local corpus=$build/corpus/$name artifacts=$build/artifacts/$name/ log=$build/logs/$name.log
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  local dict=()
  [ -f "$exe.dict" ] && dict=(-dict="$exe.dict")
  local status=0
  "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "${dict[@]}" "$corpus" "$build/seeds/$name" >"$log" 2>&1 || status=$?
  local runs cov ft
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | sed 's/cov: //')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | sed 's/ft: //')
  if [ "$status" -eq 0 ]; then
    echo "fuzz_$name: ${runs:-?} executions, cov ${cov:-?}, ft ${ft:-?}, corpus $(ls "$corpus" | wc -l) inputs: passed"
  else
    echo "fuzz_$name: FAILED after ${runs:-?} executions (exit $status); log $log, inputs in $artifacts"
    grep -m 20 -E 'ERROR|SUMMARY|runtime error|==[0-9]+==' "$log" || tail -20 "$log"
  fi
  return "$status"
}

parallel=${FUZZ_PARALLEL:-1}
mkdir -p "$build/logs"
failed=0
pids=()
for name in "${names[@]}"; do
  if [ "$parallel" -le 1 ]; then
    run_one "$name" || failed=$((failed + 1))
  else
    run_one "$name" > "$build/logs/$name.summary" 2>&1 &
    pids+=($!)
    if [ ${#pids[@]} -ge "$parallel" ]; then
      wait "${pids[0]}" || failed=$((failed + 1))
      pids=("${pids[@]:1}")
    fi
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
if [ "$parallel" -gt 1 ]; then
  for name in "${names[@]}"; do cat "$build/logs/$name.summary"; done
fi
if [ "$failed" -eq 0 ]; then
  echo "fuzz: every target ran clean (${#names[@]} targets, $seconds s each)"
else
  echo "fuzz: $failed of ${#names[@]} targets found a fault"
fi
[ "$failed" -eq 0 ]
