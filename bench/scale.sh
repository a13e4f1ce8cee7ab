#!/usr/bin/env bash
# Time and peak memory of Dorvane's LoadData + NoGroupList, headless and
# drawing included, as playback runs it, on generated samples.
#
#   bench/scale.sh [--bin DIR] [--runs N] [--limit MB] [--threads N] [CASE ...]
#
# A CASE is SPECIMENSxLANDMARKS (e.g. 10000x100). Without cases the standard
# set runs; "large" adds the 200 MB file (773857x12), "smoke" is one tiny case
# for CI. DIR holds playback and shapes_sample (default build/ci/bin). Each
# case runs N times (default 3) and reports the fastest run; the figures are
# the whole process (start-up included) and, after "net", the same less a
# run that only starts the program. CPU seconds (user + system) are given
# beside the wall-clock seconds: on a loaded machine they are the steadier
# figure. With --limit the program runs under a limit of MB of address
# space (ulimit -v, as shared computers set), with --threads on N threads
# (SHAPES_THREADS); an analysis refused or run out of memory ends the script
# with its message. Sample files are kept in
# ${TMPDIR:-/tmp}/shapes_scale between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/ci/bin
runs=3
limit=unlimited
cases=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --limit) limit=$(($2 * 1024)); shift 2 ;;
    --threads) export SHAPES_THREADS=$2; shift 2 ;;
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

# Prints "seconds cpu_seconds peak_kB" of the fastest of $runs runs of one
# script (wall clock and CPU time each the least of the runs).
measure() {
  local script=$1 best_t="" best_c="" best_m="" t u sy m c
  for ((r = 0; r < runs; r++)); do
    if ! /usr/bin/time -f "%e %U %S %M" -o "$work/time" \
      bash -c 'ulimit -v "$1" && exec "$2/playback" --program Dorvane "$3"' limited "$limit" "$bin" "$script" \
      >"$work/out" 2>&1; then
      echo "scale.sh: playback failed on $script:" >&2
      tail -5 "$work/out" >&2
      exit 1
    fi
    read -r t u sy m <"$work/time"
    c=$(awk -v u="$u" -v s="$sy" 'BEGIN { print u + s }')
    if [ -z "$best_t" ] || awk -v a="$t" -v b="$best_t" 'BEGIN { exit !(a < b) }'; then best_t=$t; fi
    if [ -z "$best_c" ] || awk -v a="$c" -v b="$best_c" 'BEGIN { exit !(a < b) }'; then best_c=$c; fi
    if [ -z "$best_m" ] || [ "$m" -lt "$best_m" ]; then best_m=$m; fi
  done
  echo "$best_t $best_c $best_m"
}

printf '# start-up only\n' >"$work/idle.txt"
read -r idle_t idle_c idle_m < <(measure "$work/idle.txt")
printf '%-12s %10s %10s %10s %12s %12s %12s\n' case seconds "cpu s" "peak MB" "net seconds" "net cpu s" "net MB"
awk -v t="$idle_t" -v c="$idle_c" -v m="$idle_m" 'BEGIN { printf "%-12s %10.2f %10.2f %10.1f\n", "start-up", t, c, m / 1024 }'
for c in "${expanded[@]}"; do
  m=${c%x*}
  k=${c#*x}
  file=$data/sample_${m}x${k}.txt
  [ -s "$file" ] || "$bin/shapes_sample" "$m" "$k" "$file"
  printf 'file %s\ncall Dorvanesw('"'"'LoadData'"'"')\ncall Dorvanesw('"'"'NoGroupList'"'"')\nget XBoxExp String\n' \
    "$file" >"$work/run.txt"
  read -r t cpu mem < <(measure "$work/run.txt")
  if ! grep -q "^XBoxExp.String = .0\.[0-9]\{4\}" "$work/out"; then
    echo "scale.sh: the analysis of $c did not finish:" >&2
    grep -v '^> ' "$work/out" | tail -5 >&2
    exit 1
  fi
  awk -v c="$c" -v t="$t" -v u="$cpu" -v m="$mem" -v it="$idle_t" -v ic="$idle_c" -v im="$idle_m" \
    'BEGIN { printf "%-12s %10.2f %10.2f %10.1f %12.2f %12.2f %12.1f\n", c, t, u, m / 1024, t - it, u - ic, (m - im) / 1024 }'
done
