#!/usr/bin/env bash
# The quality benchmark: the median and interquartile range of the
# hypervolume over 11 seeds at equal evaluations (48,100), for microag's
# defaults, its study preset, pagmo2's NSGA-II and pagmo2's MOEA/D, on
# Kursawe, ZDT1, ZDT2, ZDT3, ZDT4, ZDT6 and DTLZ2 with 3 objectives; the
# hypervolume is microag-assess's, with each problem's reference front and
# point. Prints the Markdown table of docs/quality.md.
#
#   bash bench/quality/run.sh            # from anywhere in the project
#   JOBS=8 SEEDS=5 bash bench/quality/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/quality/common.sh
prepare
out=$bin/quality/peers
rm -rf "$out"

# The defaults make 16 evaluations per cycle after 54 at the start: 3,002
# cycles are the most within the budget (48,086). The study preset makes 4
# per cycle after 104: 11,999 cycles make 48,100. pagmo2's populations are of
# 100 (MOEA/D's 105 on DTLZ2, as its grid of weights needs: 48,090).
for p in "${problems[@]}"; do
  microag_runs "$out/defaults" "$p" --cycles 3002
  microag_runs "$out/study" "$p" --preset study --cycles 11999
  pagmo_runs "$out/nsga2" "$p" nsga2
  pagmo_runs "$out/moead" "$p" moead
done | run_all

echo "| problem | reference point | microag defaults | microag --preset study | NSGA-II | MOEA/D |"
echo "|---|---|---|---|---|---|"
for p in "${problems[@]}"; do
  echo "| $p | ($(reference_point "$out/defaults" "$p")) | $(summary "$out/defaults" "$p") |" \
    "$(summary "$out/study" "$p") | $(summary "$out/nsga2" "$p") | $(summary "$out/moead" "$p") |"
done
echo
echo "Hypervolume, median (interquartile range) over seeds 1 to $seeds; the fronts are in $out."
