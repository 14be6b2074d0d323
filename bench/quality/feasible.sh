#!/usr/bin/env bash
# The share of runs that find a feasible point, on the constrained problems:
# microag's study preset (with and without the feasibility pressure) and
# DEAP's NSGA-II and NSGA-III with Deb's constraint rule (deap_front.py; pagmo2's
# NSGA-II and MOEA/D take no constraints), at 10,000, 48,100 and 200,000
# evaluations. A run counts when its final archive (the peer's final
# feasible front) is not empty. Per cell it prints the counts and the goal's
# part: microag finds a feasible point in every run of every cell where a
# peer finds one in most runs ("met" when every run of microag does, "missed"
# when a peer's most runs do and microag's do not all, "not required" when
# neither, "unknown" when the peers were not run at that budget).
#
# Usage (from the project's root): bash bench/quality/feasible.sh
# Environment: SEEDS (11), JOBS (4), BUDGETS ("10000 48100 200000"),
# PEER_BUDGETS (the budgets at which the peers run; BUDGETS), CASES (a list of
# PROBLEM:OBJECTIVES; default the C-DTLZ problems in 2, 3 and 5 objectives
# and the catalogue's constrained classics), PEERS (nsga2 nsga3). The peers'
# fronts are kept between calls (build/bench/quality/feasible/PEER);
# microag's are made anew.
set -eu
cd "$(dirname "$0")/../.."
source bench/quality/common.sh
budgets=${BUDGETS:-"10000 48100 200000"}
peerBudgets=${PEER_BUDGETS:-$budgets}
cases=${CASES:-"c1-dtlz1:2 c1-dtlz1:3 c1-dtlz1:5 c2-dtlz2:2 c2-dtlz2:3 c2-dtlz2:5 c3-dtlz4:2 c3-dtlz4:3 c3-dtlz4:5 binh-korn:2 osyczka-kundu:2 srinivas:2 tanaka:2"}
peers=${PEERS:-"nsga2 nsga3"}
prepare
out=build/bench/quality/feasible
rm -rf "$out/study-on" "$out/study-off"

for c in $cases; do
  p=${c%%:*} m=${c##*:}
  for b in $budgets; do
    for s in $(seq 1 "$seeds"); do
      for pressure in on off; do
        mkdir -p "$out/study-$pressure/$p-$m/$b"
        echo "$bin/src/app/microag --problem $p --objectives $m --evaluations $b" \
          "--feasibility-pressure $pressure --quiet --seed $s $out/study-$pressure/$p-$m/$b/$s.txt" \
          "> /dev/null 2>&1 || true"
      done
      case " $peerBudgets " in *" $b "*) ;; *) continue ;; esac
      for a in $peers; do
        # An empty front is a run without a feasible point: a file that
        # exists is a finished run (deap_front.py writes it at the end).
        mkdir -p "$out/$a/$p-$m/$b"
        [ -e "$out/$a/$p-$m/$b/$s.txt" ] ||
          echo "/usr/bin/python3 bench/quality/deap_front.py $a $p $m $s $b" \
            "$out/$a/$p-$m/$b/$s.txt $bin/bench/catalogue_points > /dev/null"
      done
    done
  done
done | run_all

# The runs of a group with a feasible point, of the seeds; "-" when the
# group was not run.
feasible() {
  local n=0 s
  [ -e "$1/1.txt" ] || {
    echo "-"
    return
  }
  for s in $(seq 1 "$seeds"); do [ -s "$1/$s.txt" ] && n=$((n + 1)); done
  echo "$n/$seeds"
}
printf "| problem | objectives | evaluations | study | study, no pressure |"
for a in $peers; do printf " DEAP %s |" "$a"; done
printf " a feasible point in every run where a peer finds one in most |\n|---|---|---|---|---|"
for a in $peers; do printf -- "---|"; done
printf -- "---|\n"
cells=0 compared=0 required=0 met=0 every=0 missed=""
for c in $cases; do
  p=${c%%:*} m=${c##*:}
  for b in $budgets; do
    mine=$(feasible "$out/study-on/$p-$m/$b")
    printf "| %s | %s | %s | %s | %s |" "$p" "$m" "$b" "$mine" "$(feasible "$out/study-off/$p-$m/$b")"
    most=no ran=no
    for a in $peers; do
      theirs=$(feasible "$out/$a/$p-$m/$b")
      printf " %s |" "$theirs"
      if [ "$theirs" != - ]; then
        ran=yes
        [ $((2 * ${theirs%/*})) -gt "$seeds" ] && most=yes
      fi
    done
    cells=$((cells + 1))
    if [ "$ran" = yes ]; then compared=$((compared + 1)); fi
    if [ "$most" = yes ]; then required=$((required + 1)); fi
    if [ "$mine" = "$seeds/$seeds" ]; then
      part=met
      every=$((every + 1))
      if [ "$most" = yes ]; then met=$((met + 1)); fi
    elif [ "$most" = yes ]; then
      part=missed
      missed+="${missed:+; }$p ($m objectives) at $b: $mine"
    elif [ "$ran" = yes ]; then
      part="not required"
    else
      part=unknown
    fi
    printf " %s |\n" "$part"
  done
done
echo
echo "microag finds a feasible point in every run of $every of $cells cells." \
  "Of the $compared cells where the peers ran, a peer finds one in most runs of $required;" \
  "microag in every run of $met of them${missed:+ (missed: $missed)}."
