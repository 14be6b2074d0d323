#!/usr/bin/env bash
# The share of runs that find a feasible point, on the constrained problems:
# microag's study preset (with and without the feasibility pressure) and
# DEAP's NSGA-II and NSGA-III with Deb's constraint rule (deap_front.py; pagmo2's
# NSGA-II and MOEA/D take no constraints). A run counts when its final
# archive (the peer's final feasible front) is not empty.
#
# Usage (from the project's root): bash bench/quality/feasible.sh
# Environment: SEEDS (11), JOBS (4), EVALUATIONS (10000), CASES (a list of
# PROBLEM:OBJECTIVES; default the C-DTLZ problems in 2, 3 and 5 objectives
# and the catalogue's constrained classics), PEERS (nsga2 nsga3).
set -eu
cd "$(dirname "$0")/../.."
source bench/quality/common.sh
evaluations=${EVALUATIONS:-10000}
cases=${CASES:-"c1-dtlz1:2 c1-dtlz1:3 c1-dtlz1:5 c2-dtlz2:2 c2-dtlz2:3 c2-dtlz2:5 c3-dtlz4:2 c3-dtlz4:3 c3-dtlz4:5 binh-korn:2 osyczka-kundu:2 srinivas:2 tanaka:2"}
peers=${PEERS:-"nsga2 nsga3"}
prepare
out=build/bench/quality/feasible
rm -rf "$out"

for c in $cases; do
  p=${c%%:*} m=${c##*:}
  for s in $(seq 1 "$seeds"); do
    for pressure in on off; do
      mkdir -p "$out/study-$pressure/$p-$m"
      echo "$bin/src/app/microag --problem $p --objectives $m --evaluations $evaluations" \
        "--feasibility-pressure $pressure --quiet --seed $s $out/study-$pressure/$p-$m/$s.txt" \
        "> /dev/null 2>&1 || true"
    done
    for a in $peers; do
      mkdir -p "$out/$a/$p-$m"
      echo "/usr/bin/python3 bench/quality/deap_front.py $a $p $m $s $evaluations" \
        "$out/$a/$p-$m/$s.txt $bin/bench/catalogue_points > /dev/null"
    done
  done
done | run_all

feasible() {
  local n=0 f
  for f in "$1"/*.txt; do [ -s "$f" ] && n=$((n + 1)); done
  echo "$n/$seeds"
}
printf "| problem | objectives | study | study, no pressure |"
for a in $peers; do printf " DEAP %s |" "$a"; done
printf "\n|---|---|---|---|"
for a in $peers; do printf -- "---|"; done
echo
for c in $cases; do
  p=${c%%:*} m=${c##*:}
  printf "| %s | %s | %s | %s |" "$p" "$m" "$(feasible "$out/study-on/$p-$m")" \
    "$(feasible "$out/study-off/$p-$m")"
  for a in $peers; do printf " %s |" "$(feasible "$out/$a/$p-$m")"; done
  echo
done
