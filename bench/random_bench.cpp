// Speed of the subtractive generator: the draws behind every mutation trial,
// crossover decision and tournament.
#include <benchmark/benchmark.h>

#include <microag/random/random.hpp>

namespace {

void randSeed() {
  Rseed = 0.5f;
  randomize();
}

// One mutation trial at the built-in rate 1/51.
void BM_Flip(benchmark::State& state) {
  randSeed();
  for (auto _ : state) {
    benchmark::DoNotOptimize(flip(0.0196078f));
  }
}
BENCHMARK(BM_Flip);

void BM_Rnd(benchmark::State& state) {
  randSeed();
  for (auto _ : state) {
    benchmark::DoNotOptimize(rnd(0, 99));
  }
}
BENCHMARK(BM_Rnd);

// One refill of the 55-entry table (every 54 draws).
void BM_AdvanceRandom(benchmark::State& state) {
  randSeed();
  for (auto _ : state) {
    advance_random();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AdvanceRandom);

}  // namespace
