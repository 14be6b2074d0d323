#!/usr/bin/env bash
# The many-objective cells: DTLZ1-7 and WFG1-9 with 5 objectives (OBJECTIVES)
# at 10,000, 48,100 and 200,000 evaluations, 11 seeds: microag's study preset (its
# refill by directions and its nearly-dominated displacement from 4
# objectives on), the same with the nearest-neighbour displacement (the
# preset before), pagmo2's MOEA/D and DEAP's NSGA-III (deap_front.py). Prints per
# cell each group's median IGD+ and hypervolume (microag-assess, each
# problem's reference front and point), the best peer by IGD+, microag's
# IGD+ over the best peer's, and the rank-sum verdicts of microag against
# it on IGD+ and on the hypervolume. The peers' fronts are kept between calls
# (build/bench/quality/many/PEER); microag's are made anew.
#
# Usage (from the project's root): bash bench/quality/many.sh
# Environment: SEEDS (11), JOBS (4), OBJECTIVES (5), BUDGETS ("10000 48100 200000"),
# PROBLEMS (names).
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/quality/common.sh
m=${OBJECTIVES:-5}
budgets=(${BUDGETS:-10000 48100 200000})
read -r -a suite <<< "${PROBLEMS:-dtlz1 dtlz2 dtlz3 dtlz4 dtlz5 dtlz6 dtlz7 wfg1 wfg2 wfg3 wfg4 wfg5 wfg6 wfg7 wfg8 wfg9}"
prepare
out=$bin/quality/many
rm -rf "$out/study" "$out/nearest"
for p in "${suite[@]}"; do
  for b in "${budgets[@]}"; do
    for s in $(seq 1 "$seeds"); do
      for g in study nearest; do
        mkdir -p "$out/$g/${p}_$m/$b"
        extra=""
        [ $g = nearest ] && extra="--displacement nearest-neighbour"
        echo "$bin/src/app/microag --problem $p --objectives $m --evaluations $b $extra --quiet" \
          "--seed $s $out/$g/${p}_$m/$b/$s.txt > /dev/null"
      done
      d=$out/moead/${p}_$m/$b
      mkdir -p "$d"
      [ -s "$d/$s.txt" ] || echo "$bin/bench/pagmo_front moead $p $m $s $b $d/$s.txt > /dev/null"
      d=$out/nsga3/${p}_$m/$b
      mkdir -p "$d"
      [ -s "$d/$s.txt" ] || echo "/usr/bin/python3 bench/quality/deap_front.py nsga3 $p $m $s $b" \
        "$d/$s.txt $bin/bench/catalogue_points > /dev/null"
    done
  done
done | run_all

# Group A against B: A's median IGD+ and hypervolume, B's, and the verdicts
# (A, B or neither) on the two.
compare() {
  "$bin/src/app/microag-assess" --problem "$1" --objectives "$m" --format csv "$2" --versus "$3" |
    awk -F, '$3 == "median" { hv[$1] = $5; igdp[$1] = $7 } $3 == "better" { vh = $5; vi = $7 }
             END { print igdp["A"], hv["A"], igdp["B"], hv["B"], vi, vh }'
}
cells=0 atLeast=0 within=0 beyond=""
echo "| problem | evaluations | study IGD+ | nearest-neighbour IGD+ | MOEA/D IGD+ | NSGA-III IGD+ | study HV | nearest-neighbour HV | MOEA/D HV | NSGA-III HV | best peer | study / best IGD+ | verdict IGD+ | verdict HV |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for p in "${suite[@]}"; do
  for b in "${budgets[@]}"; do
    cell=${p}_$m/$b
    read -r si sh gi gh vg _ <<< "$(compare "$p" "$out/study/$cell" "$out/nearest/$cell")"
    read -r _ _ mi mh _ _ <<< "$(compare "$p" "$out/study/$cell" "$out/moead/$cell")"
    read -r _ _ ni nh _ _ <<< "$(compare "$p" "$out/study/$cell" "$out/nsga3/$cell")"
    best=moead
    awk -v a="$ni" -v b="$mi" 'BEGIN { exit !(a < b) }' && best=nsga3
    read -r _ _ bi _ vi vh <<< "$(compare "$p" "$out/study/$cell" "$out/$best/$cell")"
    verdict() { case $1 in A) echo win ;; B) echo loss ;; *) echo tie ;; esac; }
    share=$(awk -v a="$si" -v b="$bi" 'BEGIN { print (b > 0 ? a / b : 1) }')
    printf "| %s | %s | %.4g | %.4g | %.4g | %.4g | %.4g | %.4g | %.4g | %.4g | %s | %.3f | %s | %s |\n" \
      "$p" "$b" "$si" "$gi" "$mi" "$ni" "$sh" "$gh" "$mh" "$nh" "$best" \
      "$share" "$(verdict "$vi")" "$(verdict "$vh")"
    cells=$((cells + 1))
    awk -v r="$share" 'BEGIN { exit !(r <= 1) }' && atLeast=$((atLeast + 1))
    if awk -v r="$share" 'BEGIN { exit !(r <= 1 / 0.95) }'; then
      within=$((within + 1))
    else
      beyond+="${beyond:+; }$p at $b: $(printf %.3f "$share") of $best's"
    fi
  done
done
echo
echo "Cells of $cells with a median IGD+ at least the best peer's: $atLeast; within 1/0.95 of it: $within."
[ -z "$beyond" ] || echo "Beyond 1/0.95 of the best peer's median IGD+: $beyond."
