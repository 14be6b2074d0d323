#!/usr/bin/env bash
# The path from the engine's built-in configuration to the study preset, one
# variation at a time, each at 48,100 evaluations or just below: the hypervolume's median
# and interquartile range over 11 seeds on the quality benchmark's problems.
# Prints the Markdown table of the steps in docs/quality.md.
#
#   bash bench/quality/steps.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/quality/common.sh
prepare
out=$bin/quality/steps
rm -rf "$out"

# Each step adds options to the one before (added: what the table shows).
# With one micro-generation a cycle makes 4 evaluations, and a memory of 100
# makes 104 before the first cycle. DIVISIONS stands for the study preset's
# grid: 8 divisions for three objectives, 60 for two.
g="--mutation 1/L --gray per-variable"
m="--micro-generations 1 --elitism-period 1"
r="--non-replaceable 0 --memory 100"
x="--crossover-type per-variable --crossover 1"
c="--preset classic"
o="--cycles 11999 $g $m $r $x DIVISIONS --variable-resets 0.3 --mutation 0.5/L"
added=(
  "the built-in configuration (--preset classic)"
  "--mutation 1/L"
  "--gray per-variable"
  "--micro-generations 1 --elitism-period 1 (12,011 cycles)"
  "--non-replaceable 0 --memory 100 (11,999 cycles)"
  "--crossover-type per-variable --crossover 1"
  "--divisions 60 (8 for 3 objectives)"
  "--variable-resets 0.3 --mutation 0.5/L: the study preset before the remedies"
  "--displacement nearest-neighbour"
  "--flip-duplicates on"
  "--polynomial-mutations 1"
  "--sbx-share 0.5"
  "--extreme-share 0.1 (0 for 3 objectives): the study preset"
)
steps=(
  "$c --cycles 3002"
  "$c --cycles 3002 --mutation 1/L"
  "$c --cycles 3002 $g"
  "$c --cycles 12011 $g $m"
  "$c --cycles 11999 $g $m $r"
  "$c --cycles 11999 $g $m $r $x"
  "$c --cycles 11999 $g $m $r $x DIVISIONS"
  "$c $o"
  "$c $o --displacement nearest-neighbour"
  "$c $o --displacement nearest-neighbour --flip-duplicates on"
  "$c $o --displacement nearest-neighbour --flip-duplicates on --polynomial-mutations 1"
  "--preset study --cycles 11999 --extreme-share 0"
  "--preset study --cycles 11999"
)
divisions() { if [ "$(objectives "$1")" = 3 ]; then echo 8; else echo 60; fi; }

for i in "${!steps[@]}"; do
  for p in "${problems[@]}"; do
    # shellcheck disable=SC2086 # the options are words
    microag_runs "$out/$i" "$p" ${steps[$i]//DIVISIONS/--divisions $(divisions "$p")}
  done
done | run_all

header="| added |"
rule="|---|"
for p in "${problems[@]}"; do
  header+=" $p |"
  rule+="---|"
done
echo "$header"
echo "$rule"
for i in "${!steps[@]}"; do
  row="| ${added[$i]} |"
  for p in "${problems[@]}"; do
    row+=" $(summary "$out/$i" "$p") |"
  done
  echo "$row"
done
echo
echo "Hypervolume, median (interquartile range) over seeds 1 to $seeds; the fronts are in $out."
