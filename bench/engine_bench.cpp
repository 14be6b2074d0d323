// Speed of the engine's hot paths: dominance, one micro-generation, and a
// whole run of the built-in configuration.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.hpp"

using namespace microag;

namespace {

void BM_Domina(benchmark::State& state) {
  const std::unique_ptr<MicroAG> motor = motorDelCatalogo("kursawe");
  motor->generaPoblacion();
  Individuo* a = &motor->pob[0];
  Individuo* b = &motor->pob[1];
  a->objetivos[0] = 1.0;
  a->objetivos[1] = 2.0;
  b->objetivos[0] = 2.0;
  b->objetivos[1] = 1.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(motor->Domina(a, b));
  }
}
BENCHMARK(BM_Domina);

// Selection, crossover, mutation, evaluation and elitism of one
// micro-generation of Kursawe's problem.
void BM_MicroGeneration(benchmark::State& state) {
  const std::unique_ptr<MicroAG> motor = motorDelCatalogo("kursawe");
  motor->generaPoblacion();
  motor->obtPoblacion();
  for (auto _ : state) {
    motor->seleccion();
    motor->cruzaYMutacion();
    motor->elitismo();
    motor->nuevaGeneracion();
  }
}
BENCHMARK(BM_MicroGeneration);

void BM_BuiltInRun(benchmark::State& state) {
  for (auto _ : state) {
    const std::unique_ptr<MicroAG> motor = motorDelCatalogo("truss2");
    motor->Alg();
  }
}
BENCHMARK(BM_BuiltInRun)->Unit(benchmark::kMillisecond);

}  // namespace
