#!/usr/bin/env bash
# Instructions per evaluation (valgrind's cachegrind, exact) of seeded runs
# of microag, study preset and classic, as the archive, the objectives and
# the variables grow; and the peak memory of the 3,000-variable runs.
#
#   bench/scale.sh MICROAG_BINARY [JOBS]
#
# Prints one line a run: preset, case, instructions per evaluation; then the
# peak resident memory (/usr/bin/time -v) at 3,000 variables.
set -euo pipefail
microag=$(realpath "$1")
jobs=${2:-4}
out=$(mktemp -d)
cases=()
for n in 100 1000 5000; do cases+=("20000|--problem dtlz2 --objectives 3 --archive $n"); done
for m in 2 5 10; do cases+=("20000|--problem dtlz2 --objectives $m"); done
for v in 30 300 3000; do cases+=("4000|--problem zdt1 --variable-count $v"); done
run() {
  local evaluations=${1%%|*} line=${1#*|} preset=$2 file
  file=$(mktemp -p "$out")
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file="$file.cg" \
    "$microag" $line --preset "$preset" --seed 1 --evaluations "$evaluations" --quiet "$file.txt" \
    >/dev/null 2>"$file.log"
  local ir
  ir=$(grep -m1 '^summary:' "$file.cg" | awk '{print $2}')
  printf '%s\t%s\t%d\n' "$preset" "$line" $((ir / evaluations))
}
export -f run; export microag out
for c in "${cases[@]}"; do for p in study classic; do printf '%s\t%s\n' "$c" "$p"; done; done |
  xargs -P "$jobs" -d '\n' -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r c p <<< "{}"; run "$c" "$p"'
for p in study classic; do
  /usr/bin/time -v "$microag" --problem zdt1 --variable-count 3000 --preset "$p" --seed 1 \
    --evaluations 4000 --quiet "$out/peak.txt" 2>&1 >/dev/null |
    awk -v p="$p" '/Maximum resident/ {printf "%s\tpeak memory at 3,000 variables\t%d kB\n", p, $6}'
done
rm -rf "$out"
