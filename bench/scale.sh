#!/usr/bin/env bash
# Time and peak memory of Dorvane's LoadData + NoGroupList, headless and
# drawing included, as playback runs it, on generated samples.
#
#   bench/scale.sh [--bin DIR] [--runs N] [CASE ...]
#
# A CASE is SPECIMENSxLANDMARKS (e.g. 10000x100). Without cases the standard
# set runs; "large" adds the 200 MB file (773857x12), "smoke" is one tiny case
# for CI. DIR holds playback and shapes_sample (default build/ci/bin). Each
# case runs N times (default 3) and reports the fastest run; the figures are
# the whole process (start-up included) and, after "net", the same less a
# run that only starts the program. Sample files are kept in
# ${TMPDIR:-/tmp}/shapes_scale between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/ci/bin
runs=3
cases=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) cases+=("$1"); shift ;;
  esac
done
standard=(1000x50 10000x50 100000x50 10000x100 68x500 100x1000 1000x1000)
if [ ${#cases[@]} -eq 0 ]; then cases=("${standard[@]}"); fi
expanded=()
for c in "${cases[@]}"; do
  case "$c" in
    large) expanded+=(773857x12) ;;
    smoke) runs=1; expanded+=(200x20) ;;
    standard) expanded+=("${standard[@]}") ;;
    *) expanded+=("$c") ;;
  esac
done

for tool in playback shapes_sample; do
  if [ ! -x "$bin/$tool" ]; then echo "scale.sh: $bin/$tool is missing (build it first)" >&2; exit 2; fi
done
data=${TMPDIR:-/tmp}/shapes_scale
mkdir -p "$data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "seconds peak_kB" of the fastest of $runs runs of one script.
measure() {
  local script=$1 best_t="" best_m=""
  for ((r = 0; r < runs; r++)); do
    if ! /usr/bin/time -f "%e %M" -o "$work/time" "$bin/playback" --program Dorvane "$script" >"$work/out" 2>&1; then
      echo "scale.sh: playback failed on $script:" >&2
      tail -5 "$work/out" >&2
      exit 1
    fi
    read -r t m <"$work/time"
    if [ -z "$best_t" ] || awk -v a="$t" -v b="$best_t" 'BEGIN { exit !(a < b) }'; then best_t=$t; fi
    if [ -z "$best_m" ] || [ "$m" -lt "$best_m" ]; then best_m=$m; fi
  done
  echo "$best_t $best_m"
}

printf '# start-up only\n' >"$work/idle.txt"
read -r idle_t idle_m < <(measure "$work/idle.txt")
printf '%-12s %10s %10s %12s %12s\n' case seconds "peak MB" "net seconds" "net MB"
printf '%-12s %10s %10.1f\n' start-up "$idle_t" "$(awk -v m="$idle_m" 'BEGIN { print m / 1024 }')"
for c in "${expanded[@]}"; do
  m=${c%x*}
  k=${c#*x}
  file=$data/sample_${m}x${k}.txt
  [ -s "$file" ] || "$bin/shapes_sample" "$m" "$k" "$file"
  printf 'file %s\ncall Dorvanesw('"'"'LoadData'"'"')\ncall Dorvanesw('"'"'NoGroupList'"'"')\nget XBoxExp String\n' \
    "$file" >"$work/run.txt"
  read -r t mem < <(measure "$work/run.txt")
  if ! grep -q "^XBoxExp.String = .0\.[0-9]\{4\}" "$work/out"; then
    echo "scale.sh: the analysis of $c did not finish:" >&2
    tail -5 "$work/out" >&2
    exit 1
  fi
  awk -v c="$c" -v t="$t" -v m="$mem" -v it="$idle_t" -v im="$idle_m" \
    'BEGIN { printf "%-12s %10.2f %10.1f %12.2f %12.1f\n", c, t, m / 1024, t - it, (m - im) / 1024 }'
done
