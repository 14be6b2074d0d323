#!/usr/bin/env bash
# The quality benchmark over the training suite: microag's recommended
# configuration (its default, the study preset) against pagmo2's NSGA-II with
# pagmo's defaults and with Deb's settings (pc 0.9, eta_c 20, pm 1/n, eta_m
# 20) and pagmo2's MOEA/D, at 10,000, 48,100 and 200,000 evaluations, 11
# seeds each. The hypervolume is microag-assess's, with each problem's
# reference front and point. Prints the Markdown table of docs/quality.md:
# per problem and budget, each algorithm's median (IQR), microag's median as
# a share of NSGA-II (Deb)'s, the lowest run as a share of microag's own
# median, and the rank-sum verdict against NSGA-II (Deb); then the goal's
# three counts.
#
#   bash bench/quality/run.sh
#   JOBS=15 SEEDS=11 bash bench/quality/run.sh
#   PROBLEMS="zdt1 dtlz2:3" BUDGETS=48100 OPTIONS="--preset study --sbx-share 0" \
#     NAME=nosbx PEERS=nsga2-deb bash bench/quality/run.sh
#
# PROBLEMS: entries NAME, NAME:OBJECTIVES or NAME:OBJECTIVES:VARIABLES (the
# default: bench/quality/suite_problems.sh); the peers' fronts are kept
# between calls (build/bench/quality/suite/PEER), microag's are made anew in
# build/bench/quality/suite/NAME (default "study").
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/quality/common.sh
jobs=${JOBS:-$(nproc)}
budgets=(${BUDGETS:-10000 48100 200000})
peers=(${PEERS:-nsga2 nsga2-deb moead})
options=${OPTIONS:-}
name=${NAME:-study}
read -r -a suite <<< "${PROBLEMS:-$(bash bench/quality/suite_problems.sh)}"
prepare
out=$bin/quality/suite
rm -rf "${out:?}/$name"

# An entry is NAME, NAME:OBJECTIVES or NAME:OBJECTIVES:VARIABLES.
problem_of() { echo "${1%%:*}"; }
objectives_of() {
  local m
  m=$(echo "$1" | cut -s -d: -f2)
  if [ -n "$m" ]; then echo "$m"; else "$bin/src/app/microag" --list-problems |
    awk -v p="$1" '$1 == p && !m { getline; m = $1 } END { print m }'; fi
}
count_of() { echo "$1" | cut -s -d: -f3; }
cell() { echo "$1/$(echo "$2" | tr ':' '_')/$3"; }

for entry in "${suite[@]}"; do
  p=$(problem_of "$entry")
  m=$(objectives_of "$entry")
  n=$(count_of "$entry")
  for b in "${budgets[@]}"; do
    dir=$(cell "$out/$name" "$entry" "$b")
    mkdir -p "$dir"
    for s in $(seq 1 "$seeds"); do
      echo "$bin/src/app/microag --problem $p --objectives $m ${n:+--variable-count $n} --quiet" \
        "$options --evaluations $b --seed $s $dir/$s.txt > /dev/null"
    done
    for a in "${peers[@]}"; do
      dir=$(cell "$out/$a" "$entry" "$b")
      mkdir -p "$dir"
      for s in $(seq 1 "$seeds"); do
        [ -s "$dir/$s.txt" ] ||
          echo "$bin/bench/pagmo_front $a $p $m $s $b $dir/$s.txt $n > /dev/null"
      done
    done
  done
done | run_all

# "median (IQR)" and the rank-sum verdict of group A against B, from
# microag-assess's CSV: median iqr min verdict (A's), then B's median and iqr.
compare() {
  "$bin/src/app/microag-assess" --problem "$1" --objectives "$2" --format csv "$3" --versus "$4" |
    awk -F, '$1 == "A" && $3 == "median" { am = $5 } $1 == "A" && $3 == "iqr" { aq = $5 }
             $1 == "A" && $3 == "min" { an = $5 } $1 == "B" && $3 == "median" { bm = $5 }
             $1 == "B" && $3 == "iqr" { bq = $5 } $3 == "better" { v = $5 }
             END { print am, aq, an, bm, bq, v }'
}
summary_of() {
  "$bin/src/app/microag-assess" --problem "$1" --objectives "$2" --format csv "$3" |
    awk -F, '$3 == "median" { m = $5 } $3 == "iqr" { q = $5 } END { printf "%.4g (%.2g)", m, q }'
}

header="| problem | evaluations | microag (study) |"
rule="|---|---|---|"
for a in "${peers[@]}"; do
  header+=" $a |"
  rule+="---|"
done
echo "$header share of Deb's median | lowest run / own median | verdict vs Deb |"
echo "$rule---|---|---|"
cells=0
higher=0
within=0
steady=0
for entry in "${suite[@]}"; do
  p=$(problem_of "$entry")
  m=$(objectives_of "$entry")
  for b in "${budgets[@]}"; do
    mine=$(cell "$out/$name" "$entry" "$b")
    deb=$(cell "$out/nsga2-deb" "$entry" "$b")
    read -r am aq an bm bq v <<< "$(compare "$p" "$m" "$mine" "$deb")"
    row="| $entry | $b | $(printf '%.4g (%.2g)' "$am" "$aq") |"
    for a in "${peers[@]}"; do
      row+=" $(summary_of "$p" "$m" "$(cell "$out/$a" "$entry" "$b")") |"
    done
    verdict=tie
    [ "$v" = A ] && verdict=win
    [ "$v" = B ] && verdict=loss
    share=$(awk -v a="$am" -v b="$bm" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 1) }')
    lowest=$(awk -v n="$an" -v a="$am" 'BEGIN { printf "%.4f", (a > 0 ? n / a : 1) }')
    echo "$row $share | $lowest | $verdict |"
    cells=$((cells + 1))
    higher=$((higher + $(awk -v s="$share" 'BEGIN { print (s >= 1 ? 1 : 0) }')))
    within=$((within + $(awk -v s="$share" 'BEGIN { print (s >= 0.98 ? 1 : 0) }')))
    steady=$((steady + $(awk -v l="$lowest" 'BEGIN { print (l >= 0.9 ? 1 : 0) }')))
  done
done
echo
echo "Median at least NSGA-II (Deb)'s: $higher of $cells cells;" \
  "at least 98 % of it: $within of $cells; no run below 90 % of its own median: $steady of $cells."
echo "Hypervolume, median (interquartile range) over seeds 1 to $seeds; the fronts are in $out."
