// Speed of the engine's hot paths: dominance, one micro-generation, and a
// whole run of the built-in configuration.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.hpp"

using namespace microag;

namespace {

void BM_Domina(benchmark::State& state) {
  const std::unique_ptr<MicroAG> engine = catalogueEngine("kursawe");
  engine->generaPoblacion();
  Individuo* a = &engine->pob[0];
  Individuo* b = &engine->pob[1];
  a->objetivos[0] = 1.0;
  a->objetivos[1] = 2.0;
  b->objetivos[0] = 2.0;
  b->objetivos[1] = 1.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->Domina(a, b));
  }
}
BENCHMARK(BM_Domina);

// Selection, crossover, mutation, evaluation and elitism of one
// micro-generation of Kursawe's problem.
void BM_MicroGeneration(benchmark::State& state) {
  const std::unique_ptr<MicroAG> engine = catalogueEngine("kursawe");
  engine->generaPoblacion();
  engine->obtPoblacion();
  for (auto _ : state) {
    engine->seleccion();
    engine->cruzaYMutacion();
    engine->elitismo();
    engine->nuevaGeneracion();
  }
}
BENCHMARK(BM_MicroGeneration);

void BM_BuiltInRun(benchmark::State& state) {
  for (auto _ : state) {
    const std::unique_ptr<MicroAG> engine = catalogueEngine("truss2");
    engine->Alg();
  }
}
BENCHMARK(BM_BuiltInRun)->Unit(benchmark::kMillisecond);

}  // namespace
