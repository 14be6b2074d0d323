#!/usr/bin/env bash
# Wall time of whole runs of microag, study preset and classic, against
# pagmo2's NSGA-II and MOEA/D at equal evaluations (48,054: the built-in
# configuration's 3,000 cycles) on ZDT1, DTLZ2 and Kursawe: medians of
# ROUNDS (default 11) paired ratios microag/pagmo2, runs in alternation.
#
#   bench/peers.sh [MICROAG_BINARY]
#
# Needs the bench build (cmake --preset bench && cmake --build build/bench -j4).
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-11}
bin=build/bench/bench
microag=$(realpath "${1:-build/bench/src/app/microag}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
E=48054
printf '%-10s %-8s %-8s %7s %9s %9s\n' problem preset peer ratio "A (s)" "B (s)"
for problem in zdt1 dtlz2 kursawe; do
  for preset in study classic; do
    for peer in nsga2 moead; do
      if ! result=$("$bin/paired_timing" "$ROUNDS" -- "$microag" --seed 1 --quiet --preset \
        "$preset" --problem "$problem" --evaluations "$E" "$out/a" -- "$bin/pagmo_run" "$peer" \
        "$problem" "$E" "$out/b"); then
        printf '%-10s %-8s %-8s failed\n' "$problem" "$preset" "$peer"
        continue
      fi
      echo "$result" | awk -v p="$problem" -v s="$preset" -v q="$peer" \
        '{ printf "%-10s %-8s %-8s %7.3f %9.4f %9.4f\n", p, s, q, $1, $2, $3 }'
    done
  done
done
