// Speed of the hypervolume in 2 and 3 objectives (O(n log n) sweeps) and in 4
// and 5 (WFG) on points of the unit sphere's positive part, where every point
// is non-dominated; and of IGD against a 1000-point reference front.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <microag/indicators/hypervolume.hpp>
#include <microag/indicators/indicators.hpp>

namespace {

microag::Front sphere(std::size_t m, std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> normal;
  microag::Front f(m);
  std::vector<double> p(m);
  for (std::size_t i = 0; i < n; ++i) {
    double norm = 0.0;
    for (double& v : p) {
      v = std::fabs(normal(rng));
      norm += v * v;
    }
    for (double& v : p) {
      v /= std::sqrt(norm);
    }
    f.add(p);
  }
  return f;
}

void Hypervolume(benchmark::State& state) {
  const std::size_t m = static_cast<std::size_t>(state.range(0));
  const std::size_t n = static_cast<std::size_t>(state.range(1));
  const microag::Front f = sphere(m, n, 1);
  const std::vector<double> r(m, 1.1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(microag::hypervolume(f, r));
  }
  state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}
BENCHMARK(Hypervolume)
    ->Args({2, 1000})
    ->Args({2, 100000})
    ->Args({3, 1000})
    ->Args({3, 100000})
    ->Args({4, 100})
    ->Args({4, 400})
    ->Args({5, 100})
    ->Unit(benchmark::kMillisecond);

void IGD(benchmark::State& state) {
  const microag::Front f = sphere(2, 100, 1);
  const microag::Front r = sphere(2, 1000, 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(microag::igd(f, r));
  }
}
BENCHMARK(IGD)->Unit(benchmark::kMicrosecond);

}  // namespace
