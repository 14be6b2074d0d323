#!/usr/bin/env bash
# The thread pool's cost on a cheap objective (docs/evaluators.md): each
# command's run with --threads T against the same run on one thread, timed as
# whole processes in alternation (paired_timing: the median of the ratios of
# ROUNDS pairs, default 11), and the archives compared.
#
#   bench/threads_overhead.sh [MICROAG]
#
# MICROAG defaults to the bench build's; give an older one to time it alike.
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-11}
cmake --preset bench >/dev/null
cmake --build --preset bench --target paired_timing microag >/dev/null
MICROAG=${1:-build/bench/src/app/microag}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| run | threads | ratio to one thread | seconds, threads | seconds, one | same archive |"
echo "|---|---|---|---|---|---|"
for run in "--problem kursawe --preset classic --seed 5 --evaluations ${EVALUATIONS:-2000000}" \
           "--problem zdt1 --seed 5 --evaluations ${EVALUATIONS:-2000000}" \
           "--problem kursawe --preset classic --micro-populations 4 --seed 5 --evaluations ${EVALUATIONS:-2000000}"; do
  for threads in 4 15; do
    # shellcheck disable=SC2086
    read -r ratio many one _ < <(build/bench/bench/paired_timing "$ROUNDS" -- \
      "$MICROAG" $run --quiet --threads "$threads" "$work/many.txt" -- \
      "$MICROAG" $run --quiet "$work/one.txt")
    same=$(cmp -s "$work/many.txt" "$work/one.txt" && echo yes || echo NO)
    echo "| $run | $threads | $ratio | $many | $one | $same |"
  done
done
