#!/usr/bin/env bash
# The quality benchmark over the training suite: microag's recommended
# configuration (its default, the study preset) against pagmo2's NSGA-II with
# pagmo's defaults and with Deb's settings (pc 0.9, eta_c 20, pm 1/n, eta_m
# 20), pagmo2's MOEA/D and, on cells of 4 objectives or more, DEAP's
# NSGA-III (deap_front.py), at 10,000, 48,100 and 200,000 evaluations, 11
# seeds each. The hypervolume is microag-assess's, with each problem's
# reference front and point. Prints the Markdown table of docs/quality.md:
# per problem and budget, each algorithm's median (IQR), the best peer (the
# highest median), microag's median as a share of the best peer's, and the
# rank-sum verdict against the best peer; then the goal's counts against the
# best peer, and the verdicts against NSGA-II (Deb).
#
#   bash bench/quality/run.sh
#   JOBS=15 SEEDS=11 bash bench/quality/run.sh
#   PROBLEMS="zdt1 dtlz2:3" BUDGETS=48100 OPTIONS="--preset study --sbx-share 0" \
#     NAME=nosbx PEERS=nsga2-deb bash bench/quality/run.sh
#
# PROBLEMS: entries NAME, NAME:OBJECTIVES or NAME:OBJECTIVES:VARIABLES (the
# default: bench/quality/suite_problems.sh), unconstrained (pagmo2's peers
# take no constraints: bench/quality/feasible.sh counts the constrained
# problems' feasible runs); the peers' fronts are kept between calls
# (build/bench/quality/suite/PEER), microag's are made anew in
# build/bench/quality/suite/NAME (default "study").
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/quality/common.sh
jobs=${JOBS:-$(nproc)}
budgets=(${BUDGETS:-10000 48100 200000})
peers=(${PEERS:-nsga2 nsga2-deb moead nsga3})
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
# The peers of a cell of M objectives: NSGA-III from 4 objectives on.
peers_of() {
  local a
  for a in "${peers[@]}"; do
    if [ "$a" != nsga3 ] || [ "$1" -ge 4 ]; then echo "$a"; fi
  done
}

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
    for a in $(peers_of "$m"); do
      dir=$(cell "$out/$a" "$entry" "$b")
      mkdir -p "$dir"
      for s in $(seq 1 "$seeds"); do
        [ -s "$dir/$s.txt" ] && continue
        if [ "$a" = nsga3 ]; then
          echo "/usr/bin/python3 bench/quality/deap_front.py nsga3 $p $m $s $b $dir/$s.txt" \
            "$bin/bench/catalogue_points > /dev/null"
        else
          echo "$bin/bench/pagmo_front $a $p $m $s $b $dir/$s.txt $n > /dev/null"
        fi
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

# The table's peer columns: NSGA-III only when a cell has 4 objectives or more.
many=0
for entry in "${suite[@]}"; do
  if [ "$(objectives_of "$entry")" -ge 4 ]; then many=1; fi
done
columns=()
for a in "${peers[@]}"; do
  if [ "$a" != nsga3 ] || [ $many = 1 ]; then columns+=("$a"); fi
done

header="| problem | evaluations | microag (study) |"
rule="|---|---|---|"
for a in "${columns[@]}"; do
  header+=" $a |"
  rule+="---|"
done
echo "$header best peer | share of the best peer's median | verdict vs the best peer |"
echo "$rule---|---|---|"
verdict() { case $1 in A) echo win ;; B) echo loss ;; *) echo tie ;; esac; }
cells=0 atLeast=0 within=0 wins=0 ties=0 losses=0
debCells=0 debAtLeast=0 debWins=0 debTies=0 debLosses=0
short=()
for entry in "${suite[@]}"; do
  p=$(problem_of "$entry")
  m=$(objectives_of "$entry")
  for b in "${budgets[@]}"; do
    mine=$(cell "$out/$name" "$entry" "$b")
    row="| $entry | $b | $(summary_of "$p" "$m" "$mine") |"
    best="" bm=""
    for a in "${columns[@]}"; do
      if [ "$a" = nsga3 ] && [ "$m" -lt 4 ]; then
        row+=" - |"
        continue
      fi
      dir=$(cell "$out/$a" "$entry" "$b")
      row+=" $(summary_of "$p" "$m" "$dir") |"
      median=$("$bin/src/app/microag-assess" --problem "$p" --objectives "$m" --format csv "$dir" |
        awk -F, '$3 == "median" { print $5 }')
      if [ -z "$best" ] || awk -v a="$median" -v b="$bm" 'BEGIN { exit !(a > b) }'; then
        best=$a bm=$median
      fi
    done
    read -r am _ _ bm _ v <<< "$(compare "$p" "$m" "$mine" "$(cell "$out/$best" "$entry" "$b")")"
    # A best peer's median of 0 (no front reaches the reference point) leaves
    # no share: microag's is at least it.
    share=$(awk -v a="$am" -v b="$bm" 'BEGIN { if (b > 0) printf "%.4f", a / b; else print "peer 0" }')
    echo "$row $best | $share | $(verdict "$v") |"
    cells=$((cells + 1))
    if awk -v a="$am" -v b="$bm" 'BEGIN { exit !(a >= b) }'; then atLeast=$((atLeast + 1)); fi
    if awk -v a="$am" -v b="$bm" 'BEGIN { exit !(a >= 0.95 * b) }'; then
      within=$((within + 1))
    else
      short+=("$entry at $b: $share of $best's")
    fi
    case $v in A) wins=$((wins + 1)) ;; B) losses=$((losses + 1)) ;; *) ties=$((ties + 1)) ;; esac
    if printf '%s\n' "${peers[@]}" | grep -qx nsga2-deb; then
      read -r am _ _ bm _ v <<< "$(compare "$p" "$m" "$mine" "$(cell "$out/nsga2-deb" "$entry" "$b")")"
      debCells=$((debCells + 1))
      if awk -v a="$am" -v b="$bm" 'BEGIN { exit !(a >= b) }'; then debAtLeast=$((debAtLeast + 1)); fi
      case $v in A) debWins=$((debWins + 1)) ;; B) debLosses=$((debLosses + 1)) ;; *) debTies=$((debTies + 1)) ;; esac
    fi
  done
done
echo
echo "Against the best peer: a median at least its on $atLeast of $cells cells;" \
  "at least 95 % of it on $within of $cells; rank-sum $wins wins, $ties ties, $losses losses."
[ ${#short[@]} -eq 0 ] || echo "Below 95 % of the best peer's median: $(printf '%s; ' "${short[@]}" | sed 's/; $//')."
[ "$debCells" -eq 0 ] || echo "Against NSGA-II (Deb): a median at least its on $debAtLeast of $debCells cells;" \
  "rank-sum $debWins wins, $debTies ties, $debLosses losses."
echo "Hypervolume, median (interquartile range) over seeds 1 to $seeds; the fronts are in $out."
