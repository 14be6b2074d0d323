#!/usr/bin/env bash
# The evaluators' figures (docs/evaluators.md): the thread pool's speed-up on
# one run of about 10,000 evaluations of a 1 ms objective at 1, 2, 4, 8 and
# 15 threads, for 1, 2, 4 and 15 micro-populations in lockstep (K); the
# outside program of --evaluator, kept, on the same 1 ms objective
# (EVALUATOR_ROUNDS rounds, default 5, against the simulator fed the same
# points from a file and against the sleeps alone); the Python module's
# vectorised objective (K = 1, 4, 16, 64, with the study and the classic
# preset) and process pool (K = 1, 2, 4); and the batch path's cost on
# Kursawe against an older microag.
#
#   bench/batches.sh [OLDER_MICROAG]
#
# OLDER_MICROAG, a microag built before the batches (git archive of an older
# commit, built with the release preset), is timed against the bench build's
# in alternation (ROUNDS pairs, default 21) on runs of 2,000,000 evaluations
# of Kursawe: the medians of the CPU seconds and their ratio. Builds the bench
# preset; the Python rows need the release build's module
# (build/release/python) and its interpreter, PYTHON (default /usr/bin/python3).
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${ROUNDS:-21}

cmake --preset bench >/dev/null
cmake --build --preset bench --target batch_speedup microag >/dev/null
BIN=build/bench
MICROAG=$BIN/src/app/microag
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "## Thread pool, 1 ms objective (ZDT1 and a 1 ms sleep)"
"$BIN/bench/batch_speedup" 1 10000

echo
echo "## --evaluator, kept, 1 ms objective"
cat > "$work/simulator.py" <<'PY'
import math, sys, time
for line in sys.stdin:
    x = [float(v) for v in line.split()]
    time.sleep(0.001)
    total = 0.0
    for v in x[1:]:
        total += v
    g = 1.0 + 9.0 * (total / (len(x) - 1))
    print(repr(x[0]), repr(g * (1.0 - math.sqrt(x[0] / g))), flush=True)
PY
cat > "$work/alone.py" <<'PY'
import sys, time
# The same sleeps alone: what the evaluations cost without microag.
for _ in range(int(sys.argv[1])):
    time.sleep(0.001)
PY
seconds() {  # the wall-clock seconds of a command
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { printf "%s\n" "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
evaluator_run() {
  "$MICROAG" --problem zdt1 --seed 17 --evaluations 10000 --quiet --evaluator "$1" "$work/out.txt"
}
# The points the run sends, recorded once: the simulator fed them from a
# file does its own work (reading, computing, printing) without waiting on
# microag, so that the difference is microag's: its steps, the lines and
# the round trips.
evaluator_run "tee $work/points.txt | python3 $work/simulator.py" >/dev/null
EVALUATOR_ROUNDS=${EVALUATOR_ROUNDS:-5}
runs=() simulator=() sleeps=()
for _ in $(seq "$EVALUATOR_ROUNDS"); do
  runs+=("$(seconds evaluator_run "python3 $work/simulator.py")")
  simulator+=("$(seconds sh -c "python3 $work/simulator.py < $work/points.txt")")
  sleeps+=("$(seconds python3 "$work/alone.py" 10006)")
done
mr=$(median "${runs[@]}") ms=$(median "${simulator[@]}") ma=$(median "${sleeps[@]}")
echo "| median of $EVALUATOR_ROUNDS rounds, 10,006 evaluations | seconds | per evaluation (ms) |"
echo "|---|---|---|"
echo "| the sleeps alone | $ma | $(echo "$ma / 10.006" | bc -l | cut -c1-6) |"
echo "| the simulator alone, fed the run's points from a file | $ms | $(echo "$ms / 10.006" | bc -l | cut -c1-6) |"
echo "| microag --evaluator (kept) | $mr | $(echo "$mr / 10.006" | bc -l | cut -c1-6) |"
echo "microag's overhead: $(echo "100 * ($mr - $ms) / $ms" | bc -l | cut -c1-5) % against the simulator alone, $(echo "100 * ($mr - $ma) / $ma" | bc -l | cut -c1-5) % against the sleeps alone"

if [ -d build/release/python/microag ]; then
  echo
  echo "## Python"
  PYTHONPATH=build/release/python "${PYTHON:-/usr/bin/python3}" - <<'PY'
import concurrent.futures, time
import numpy, microag

def slow_zdt1(x):
    time.sleep(0.001)
    total = float(numpy.sum(x[1:]))
    g = 1.0 + 9.0 * (total / (len(x) - 1))
    return [x[0], g * (1.0 - (x[0] / g) ** 0.5)]

def kursawe_many(X):
    a, b = X[:, :-1], X[:, 1:]
    f1 = numpy.sum(-10.0 * numpy.exp(-0.2 * numpy.sqrt(a * a + b * b)), axis=1)
    f2 = numpy.sum(numpy.abs(X) ** 0.8 + 5.0 * numpy.sin(X ** 3), axis=1)
    return numpy.column_stack([f1, f2])

zdt1 = [(0.0, 1.0, 4)] * 30
print("| Python | seconds | |")
print("|---|---|---|")
for preset in ("study", "classic"):
    for k in (1, 4, 16, 64):
        start = time.perf_counter()
        r = microag.minimize(kursawe_many, [(-5.0, 5.0, 4)] * 3, 2, seed=1, vectorized=True,
                             evaluations=200000, preset=preset, micro_populations=k)
        t = time.perf_counter() - start
        print(f"| vectorised Kursawe, {preset}, K = {k}, {r.evaluations} evaluations | {t:.3f} | "
              f"{t / r.evaluations * 1e6:.2f} µs per evaluation |")
for k in (1, 2, 4):
    start = time.perf_counter()
    serial = microag.minimize(slow_zdt1, zdt1, 2, seed=1, evaluations=2000, micro_populations=k)
    base = time.perf_counter() - start
    print(f"| K = {k}: 1 ms ZDT1 one point a call, {serial.evaluations} evaluations | {base:.3f} "
          f"| 1× |")
    for workers in (2, 4, 8, 15):
        with concurrent.futures.ProcessPoolExecutor(workers) as pool:
            pool.submit(int).result()
            start = time.perf_counter()
            pooled = microag.minimize(slow_zdt1, zdt1, 2, seed=1, evaluations=2000, pool=pool,
                                      micro_populations=k)
            t = time.perf_counter() - start
        same = numpy.array_equal(pooled.F, serial.F)
        print(f"| K = {k}: process pool of {workers} | {t:.3f} | {base / t:.2f}× "
              f"{'same archive' if same else 'ANOTHER ARCHIVE'} |")
PY
fi

if [ $# -ge 1 ]; then
  echo
  echo "## The batch path on Kursawe, serial ($ROUNDS pairs of 2,000,000 evaluations)"
  old=() new=()
  for _ in $(seq "$ROUNDS"); do
    /usr/bin/time -o "$work/t" -f %U "$1" --problem kursawe --seed 5 --evaluations 2000000 \
      --quiet "$work/a.txt" >/dev/null 2>&1
    old+=("$(cat "$work/t")")
    /usr/bin/time -o "$work/t" -f %U "$MICROAG" --problem kursawe --seed 5 --evaluations 2000000 \
      --quiet "$work/b.txt" >/dev/null 2>&1
    new+=("$(cat "$work/t")")
  done
  cmp "$work/a.txt" "$work/b.txt"
  mo=$(printf "%s\n" "${old[@]}" | sort -g | sed -n "$(((ROUNDS + 1) / 2))p")
  mn=$(printf "%s\n" "${new[@]}" | sort -g | sed -n "$(((ROUNDS + 1) / 2))p")
  echo "| microag | median CPU seconds |"
  echo "|---|---|"
  echo "| before the batches | $mo |"
  echo "| with the batches | $mn (ratio $(echo "$mn / $mo" | bc -l | cut -c1-5)) |"
fi
