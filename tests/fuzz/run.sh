#!/usr/bin/env bash
# Builds the readers' libFuzzer targets (clang++ -fsanitize=fuzzer,address and
# UBSan) in build/fuzz and runs each on its seed corpus for a bounded time:
# FUZZ_SECONDS each (default 30), so about two minutes in all. New
# inputs go to build/fuzz/corpus/, not to the committed corpus; an input
# that makes a target fail is kept in build/fuzz/artifacts/ and the script
# exits non-zero.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-30}"
# The generator's seed of every target: fixed by default, so that a run of
# CI explores the same inputs each time; FUZZ_SEED=0 draws one.
seed="${FUZZ_SEED:-1}"

# clang++, installed from Debian's packages when missing (as root).
cmake -DMICROAG_INSTALL_MISSING_PACKAGES=ON -P "$root/cmake/fuzz_compiler.cmake"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMICROAG_BUILD_FUZZERS=ON -DMICROAG_BUILD_TESTS=OFF -DMICROAG_BUILD_PYTHON=OFF > /dev/null
targets=(checkpoint config evaluator_answers problem_file result_files tell_results)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" > /dev/null

mkdir -p "$build/artifacts"
status=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target"
  echo "fuzz_$target: ${seconds}s"
  # An RSS limit far above any reader's need, and ten seconds an input:
  # a reader that grows without bound or hangs fails.
  if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" > "$build/$target.log" 2>&1; then
    tail -n 60 "$build/$target.log"
    echo "fuzz_$target: FAILED (the input is in $build/artifacts/)"
    status=1
  else
    grep -E "^stat::number_of_executed_units" "$build/$target.log" || true
  fi
done
exit "$status"
