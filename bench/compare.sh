#!/usr/bin/env bash
# Whole runs of microag timed as processes, in alternation (A B A B ...), as
# medians of paired ratios: against an evaluation-only program with as many
# evaluations, against pagmo2's NSGA-II and MOEA/D at equal evaluations, and
# the grid's cost with many objectives or many divisions.
#
#   bench/compare.sh [MICROAG_BINARY]
#
# MICROAG_BINARY defaults to the bench build's microag (an older build can be
# named to compare before and after; EVALUATION_ONLY then names the
# evaluation-only program built from the same sources, so that both sides
# decode alike). The fast rows also give the instructions of a run of each
# side, counted exactly (perf's counter, else valgrind's cachegrind; set
# INSTRUCTIONS=0 to skip). ROUNDS (default 11) sets the pairs of the fast rows,
# SLOW_ROUNDS (default 3; 0 skips them) those of the rows whose runs took
# minutes before the grid kept only occupied cells. The set-up installs
# pagmo2 (Debian's libpagmo-dev) when it is missing, as root, and builds the
# bench preset.
set -euo pipefail
cd "$(dirname "$0")/.."

ROUNDS=${ROUNDS:-11}
SLOW_ROUNDS=${SLOW_ROUNDS:-3}

if ! dpkg -s libpagmo-dev >/dev/null 2>&1; then
  if [ "$(id -u)" != 0 ]; then
    echo "pagmo2 is missing: run 'sudo apt-get install libpagmo-dev', then this script" >&2
    exit 1
  fi
  echo "Installing pagmo2 (libpagmo-dev) from Debian"
  apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libpagmo-dev >/dev/null
fi
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null

bin=build/bench/bench
microag=$(realpath "${1:-build/bench/src/app/microag}")
evaluation=$(realpath "${EVALUATION_ONLY:-$bin/evaluation_only}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions that a command executes, counted exactly: perf's counter where
# the processor exposes it (not in most virtual machines), else cachegrind's
# count without its cache simulation (the runs are deterministic, so the
# count repeats to the instruction). INSTRUCTIONS=0 skips the counts.
counter=none
if [ "${INSTRUCTIONS:-1}" != 0 ]; then
  if perf stat -x, -e instructions:u true 2>&1 >/dev/null | grep -q '^[0-9]'; then
    counter=perf
  elif command -v valgrind >/dev/null; then
    counter=cachegrind
  fi
fi
# instructions COMMAND...: prints the count, or nothing when it cannot.
instructions() {
  case $counter in
    perf)
      perf stat -x, -e instructions:u "$@" 2>&1 >/dev/null | awk -F, '$3 ~ /^instructions/ { print $1 }'
      ;;
    cachegrind)
      valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$@" 2>&1 \
        >/dev/null | awk '/I *refs:/ { gsub(",", "", $NF); print $NF }'
      ;;
  esac
}

# Evaluations of a run with the built-in configuration: the micro-population
# and the memory, then 4 individuals in each of 4 micro-generations per cycle.
evaluations() { echo $((4 + 50 + $1 * 4 * 4)); }
E=$(evaluations 3000)

echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) processors," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "microag: $microag"
echo "evaluation only: $evaluation"
echo "each row: median of paired wall-time ratios A/B; median times A and B; largest resident"
echo "set of A; then, counted by $counter, the ratio of instructions A/B and both counts"
printf '%-62s %7s %9s %9s %9s %9s %10s %10s\n' "A against B" "ratio" "A (s)" "B (s)" "A (MB)" \
  "instr" "A (M)" "B (M)"

# row LABEL ROUNDS "COMMAND A" "COMMAND B" [count]: the timing and, when the
# fifth argument is given and a counter is there, the instructions of one run
# of each.
row() {
  local result ia="" ib=""
  # shellcheck disable=SC2086
  if ! result=$("$bin/paired_timing" "$2" -- $3 -- $4 2>/dev/null); then
    printf '%-62s %s\n' "$1" "failed (refused?)"
    return
  fi
  if [ -n "${5:-}" ] && [ "$counter" != none ]; then
    # shellcheck disable=SC2086
    ia=$(instructions $3)
    # shellcheck disable=SC2086
    ib=$(instructions $4)
  fi
  echo "$result" | awk -v row="$1" -v ia="$ia" -v ib="$ib" '{
    printf "%-62s %7.3f %9.4f %9.4f %9.1f", row, $1, $2, $3, $4 / 1024
    if (ia != "" && ib != "" && ib > 0) printf " %9.3f %10.1f %10.1f", ia / ib, ia / 1e6, ib / 1e6
    printf "\n" }'
}

# The engine's built-in configuration, which the floor and the peers are
# measured against; the study rows name their preset.
m="$microag --seed 1 --quiet --preset classic"
study="$microag --seed 1 --quiet --preset study"
row "kursawe vs evaluation only ($E evaluations)" "$ROUNDS" \
  "$m --problem kursawe $out/a" "$evaluation kursawe $E" count
row "kursawe vs pagmo2 NSGA-II" "$ROUNDS" \
  "$m --problem kursawe $out/a" "$bin/pagmo_run nsga2 kursawe $E $out/b" count
row "kursawe vs pagmo2 MOEA/D" "$ROUNDS" \
  "$m --problem kursawe $out/a" "$bin/pagmo_run moead kursawe $E $out/b" count
row "zdt1 vs evaluation only" "$ROUNDS" \
  "$m --problem zdt1 $out/a" "$evaluation zdt1 $E" count
row "zdt1 vs pagmo2 NSGA-II" "$ROUNDS" \
  "$m --problem zdt1 $out/a" "$bin/pagmo_run nsga2 zdt1 $E $out/b" count
row "zdt1 vs pagmo2 MOEA/D" "$ROUNDS" \
  "$m --problem zdt1 $out/a" "$bin/pagmo_run moead zdt1 $E $out/b" count
row "dtlz2 vs evaluation only" "$ROUNDS" \
  "$m --problem dtlz2 $out/a" "$evaluation dtlz2 $E" count
row "dtlz2 10 objectives vs evaluation only" "$ROUNDS" \
  "$m --problem dtlz2 --objectives 10 $out/a" "$evaluation dtlz2 $E 10" count
# The recommended configuration against the built-in one, at equal
# evaluations (the preset sets its cycles so): the cost per evaluation.
for problem in kursawe zdt1; do
  row "$problem --preset study vs built-in, per evaluation" "$ROUNDS" \
    "$study --problem $problem $out/a" "$m --problem $problem $out/b" count
done

# The grid's share of a 3-objective run, in instructions (callgrind), which a
# shared machine does not disturb: the functions of the grid and its counts.
if command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null; then
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
    $m --problem dtlz2 "$out/a" >/dev/null 2>&1
  callgrind_annotate --threshold=100 "$out/cg" 2>/dev/null | awk '
    /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    /MicroAG::(actualizaLoc|inicializaDivisiones|cualLoc|masPoblado|buscaMasPoblado|buscaIndConLoc|cellForRebuild)|CellCounts/ {
      gsub(",", "", $1); grid += $1 }
    END { printf "%-62s %6.1f %%\n", "dtlz2 (3 objectives): grid share of instructions", 100 * grid / total }'
else
  echo "dtlz2 grid share: skipped (valgrind is not installed)"
fi

if [ "$SLOW_ROUNDS" -lt 1 ]; then
  exit 0
fi
row "dtlz2 6 objectives vs 3, 300 cycles (time per cycle)" "$SLOW_ROUNDS" \
  "$m --problem dtlz2 --objectives 6 --cycles 300 $out/a" \
  "$m --problem dtlz2 --cycles 300 $out/b"
for objectives in 7 8 9 10; do
  row "dtlz2 $objectives objectives vs 3, 300 cycles" "$SLOW_ROUNDS" \
    "$m --problem dtlz2 --objectives $objectives --cycles 300 $out/a" \
    "$m --problem dtlz2 --cycles 300 $out/b"
done
row "zdt1 --archive 5 --cycles 300: 20000 divisions vs 25" "$SLOW_ROUNDS" \
  "$m --problem zdt1 --archive 5 --divisions 20000 --cycles 300 $out/a" \
  "$m --problem zdt1 --archive 5 --cycles 300 $out/b"
row "dtlz2 --archive 5 --cycles 20: 1000 divisions vs 25" "$SLOW_ROUNDS" \
  "$m --problem dtlz2 --archive 5 --divisions 1000 --cycles 20 $out/a" \
  "$m --problem dtlz2 --archive 5 --cycles 20 $out/b"
