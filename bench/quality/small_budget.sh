#!/usr/bin/env bash
# The small-budget benchmark: microag's expensive preset against Optuna's
# MOTPE (TPESampler(multivariate=True)) and NSGAIISampler and pagmo2's
# NSGA-II (population 20), at 100, 300 and 1,000 evaluations, on problems of
# 2 and 3 objectives, the constrained ones included (pagmo2's NSGA-II takes
# no constraints: its cells of those are empty), SEEDS seeds each. Prints a
# table of the hypervolume's median per cell, then each peer's time per
# point. A run that finds no feasible point counts with a hypervolume of 0.
# Optuna comes from Debian's python3-optuna.
#   BUDGETS="300" SEEDS=5 bench/quality/small_budget.sh
# The fronts stay in OUT and a second call runs only the missing ones;
# TABLE_ONLY=1 prints the table of the fronts there without running any.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/quality/common.sh
seeds=${SEEDS:-11}
budgets=(${BUDGETS:-100 300 1000})
cells=(${PROBLEMS:-zdt1:2:10 zdt2:2:10 dtlz2:3: kursawe:2: binh-korn:2: osyczka-kundu:2: uf1:2:10})
peers=(${PEERS:-microag motpe nsga2 pagmo})
out=${OUT:-build/bench/small-budget}
python=/usr/bin/python3
if ! "$python" -c "import optuna" 2> /dev/null; then
  if [ "$(id -u)" != 0 ]; then
    echo "Optuna is missing: run 'apt-get install python3-optuna' as root, then this script" >&2
    exit 1
  fi
  echo "Optuna is missing: installing Debian's python3-optuna" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-optuna > /dev/null
fi
prepare
cmake --build --preset bench --target catalogue_points > /dev/null

# A command that writes its wall time in microseconds to FILE:
# timed FILE COMMAND...
timed() {
  local file=$1
  shift
  echo "t0=\$(date +%s%N); $*; echo \$(( (\$(date +%s%N) - t0) / 1000 )) > $file"
}

commands() {
  local budget=$1 cell p m n dir s
  for cell in "${cells[@]}"; do
    IFS=: read -r p m n <<< "$cell"
    for peer in "${peers[@]}"; do
      dir=$out/$budget/$peer/$p
      mkdir -p "$dir"
      for s in $(seq 1 "$seeds"); do
        # A front already made is kept: delete OUT to run again.
        [ -e "$dir/$s.txt" ] && [ -e "$dir/$s.time" ] && continue
        case $peer in
          microag)
            timed "$dir/$s.time" "$bin/src/app/microag --problem $p --objectives $m" \
              "${n:+--variable-count $n} --preset expensive --evaluations $budget --quiet" \
              "--seed $s $dir/$s.txt > /dev/null 2>&1 || : > $dir/$s.txt" ;;
          motpe | nsga2)
            echo "$python bench/quality/optuna_front.py $peer $p $m $s $budget $dir/$s.txt $n" \
              "> $dir/$s.time 2> /dev/null" ;;
          pagmo)
            if [ "$p" != binh-korn ] && [ "$p" != osyczka-kundu ]; then
              timed "$dir/$s.time" "$bin/bench/pagmo_front nsga2 $p $m $s $budget $dir/$s.txt" \
                "${n:-0} 20 > /dev/null"
            fi ;;
        esac
      done
    done
  done
}

median_hv() {
  local dir=$1 p=$2 m=$3
  if ! ls "$dir"/*.txt > /dev/null 2>&1; then
    echo "-"
    return
  fi
  "$bin/src/app/microag-assess" --problem "$p" --objectives "$m" --format csv "$dir"/*.txt |
    awk -F, '$3 == "median" { printf "%.4f", $5 }'
}

for budget in "${budgets[@]}"; do
  [ -n "${TABLE_ONLY:-}" ] && break
  commands "$budget" | run_all || echo "small_budget.sh: some runs failed (above)" >&2
done
printf "| evaluations | problem |"
printf " %s |" "${peers[@]}"
printf "\n|---|---|"
printf -- "---|%.0s" "${peers[@]}"
printf "\n"
for budget in "${budgets[@]}"; do
  for cell in "${cells[@]}"; do
    IFS=: read -r p m n <<< "$cell"
    printf "| %s | %s%s |" "$budget" "$p" "${n:+ ($n variables)}"
    for peer in "${peers[@]}"; do
      printf " %s |" "$(median_hv "$out/$budget/$peer/$p" "$p" "$m")"
    done
    printf "\n"
  done
done
# The time per point: microag's and pagmo2's whole runs over the budget;
# Optuna's the sampler's own time.
for budget in "${budgets[@]}"; do
  for peer in "${peers[@]}"; do
    if ls "$out/$budget/$peer"/*/*.time > /dev/null 2>&1; then
      cat "$out/$budget/$peer"/*/*.time | awk -v b="$budget" -v peer="$peer" '
        { v = $1 + 0; if (peer == "motpe" || peer == "nsga2") t += v; else t += v / 1000 / b; k++ }
        END { printf "%s at %s evaluations: %.3f ms a point\n", peer, b, t / k }'
    fi
  done
done
