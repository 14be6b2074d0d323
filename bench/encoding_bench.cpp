// Speed of decoding a chromosome into its variables, on the catalogue's
// layouts: Kursawe (3 variables of 14 digits) and ZDT1 (30 of 14), with the
// whole-chromosome Gray step and with the per-variable one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.hpp"

namespace {

void decodifica(benchmark::State& state, const std::string& problem,
                microag::GrayMode mode = microag::GrayMode::cromosoma) {
  const std::unique_ptr<MicroAG> engine = catalogueEngine(problem);
  engine->modoGray = mode;
  int* cromosoma = engine->genera();
  std::vector<double> values(static_cast<std::size_t>(engine->ngenes));
  for (auto _ : state) {
    engine->decodeAll(cromosoma, values.data());
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  delete[] cromosoma;
  state.counters["genes"] = engine->nBits;
}

void BM_DecodeKursawe(benchmark::State& state) {
  decodifica(state, "kursawe");
}
BENCHMARK(BM_DecodeKursawe);

void BM_DecodeZDT1(benchmark::State& state) {
  decodifica(state, "zdt1");
}
BENCHMARK(BM_DecodeZDT1);

void BM_DecodeKursawePerVariable(benchmark::State& state) {
  decodifica(state, "kursawe", microag::GrayMode::perVariable);
}
BENCHMARK(BM_DecodeKursawePerVariable);

void BM_DecodeZDT1PerVariable(benchmark::State& state) {
  decodifica(state, "zdt1", microag::GrayMode::perVariable);
}
BENCHMARK(BM_DecodeZDT1PerVariable);

// Mutation of a ZDT1 chromosome at the built-in rate: one draw per gene.
void BM_MutateZDT1(benchmark::State& state) {
  const std::unique_ptr<MicroAG> engine = catalogueEngine("zdt1");
  int* cromosoma = engine->genera();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->muta(cromosoma, 0.0196078f));
  }
  delete[] cromosoma;
}

BENCHMARK(BM_MutateZDT1);

}  // namespace
