// Admission alone, on archives of 100 to 20,000 members of 2 and 3
// objectives, by the archive's index and by the scan in order (the second
// argument: 1 index, 0 scan). The archive is filled with points of the unit
// sphere, then each offer is a fresh point of the sphere moved outwards by up
// to 1 %: dominated by a member, or placed by the grid, so that the archive
// stays full. The offers run inside the engine's run (from its
// cycle observer), where the index follows the archive without checking it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>
#include "bench_support.hpp"

namespace {

void BM_Admission(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  const bool indexed = state.range(1) != 0;
  const int nObj = static_cast<int>(state.range(2));
  const microag::Problem* p = microag::findProblem("dtlz2");
  microag::Configuration c = microag::builtInConfiguration();
  c.nObj = nObj;
  c.variables = p->variables(nObj);
  c.tamPareto = members;
  c.nCiclos = 1;
  const microag::ReportDestination silence(nullptr);
  microag::setSeedTime(1);
  std::unique_ptr<MicroAG> engine = microag::createProblem(*p, c, "/dev/null");
  engine->report = nullptr;
  engine->archive.referenceScan = !indexed;
  MicroAG& e = *engine;
  long offers = 0;
  e.cycleObserver = [&](long) {
    e.nPareto = 0;  // the run's own members give way to the sphere's
    double t = 0.0;
    Individuo& candidate = e.pob[0];
    candidate.violacion = 0;
    while (e.nPareto < e.tamPareto) {
      spherePoint(nObj, t, candidate);
      e.FunPARETO(&candidate);
    }
    double shift = 0.0;
    for (auto _ : state) {
      spherePoint(nObj, t, candidate);
      shift += 0.7548776662466927;
      shift -= std::floor(shift);
      const double scale = 1.0 + 0.01 * shift;
      for (int k = 0; k < nObj; ++k) {
        candidate.objetivos[k] *= scale;
      }
      e.FunPARETO(&candidate);
      ++offers;
    }
  };
  e.Alg();
  state.counters["members"] = e.nPareto;
}
BENCHMARK(BM_Admission)
    ->ArgsProduct({{100, 1000, 5000, 20000}, {1, 0}, {2, 3}})
    ->ArgNames({"members", "indexed", "objectives"});

}  // namespace
