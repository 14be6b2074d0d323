// Speed of the archive once it is full, with 2, 3 and 6 objectives at the
// built-in 25 divisions: the most crowded cell, and admissions of
// non-dominated candidates, which the grid's crowding rules decide.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.hpp"

namespace {

// A DTLZ2 engine whose archive of 100 is full of points of the sphere.
std::unique_ptr<MicroAG> fullArchive(int nObj, double& t) {
  std::unique_ptr<MicroAG> engine = catalogueEngine("dtlz2", nObj);
  engine->generaPoblacion();
  while (engine->nPareto < engine->tamPareto) {
    spherePoint(nObj, t, engine->pob[0]);
    engine->FunPARETO(&engine->pob[0]);
  }
  return engine;
}

void BM_MostCrowdedCell(benchmark::State& state) {
  const int nObj = static_cast<int>(state.range(0));
  double t = 0.0;
  const std::unique_ptr<MicroAG> engine = fullArchive(nObj, t);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->buscaMasPoblado());
  }
}
BENCHMARK(BM_MostCrowdedCell)->Arg(2)->Arg(3)->Arg(6);

// Each offer is a fresh point of the sphere: dominated by no member, it
// displaces one from the most crowded cell, is dropped, or rebuilds the grid.
void BM_OfferToFullArchive(benchmark::State& state) {
  const int nObj = static_cast<int>(state.range(0));
  double t = 0.0;
  const std::unique_ptr<MicroAG> engine = fullArchive(nObj, t);
  Individuo& candidate = engine->pob[0];
  for (auto _ : state) {
    spherePoint(nObj, t, candidate);
    engine->FunPARETO(&candidate);
  }
  state.counters["archive"] = engine->nPareto;
}
BENCHMARK(BM_OfferToFullArchive)->Arg(2)->Arg(3)->Arg(6);

}  // namespace
