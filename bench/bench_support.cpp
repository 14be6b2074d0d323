/*
 * Builds muted, repeatable engines for the benchmarks and fills individuals with unit-length
 * objective vectors, the caller's t carrying the sequence between calls.
 */
#include "bench_support.hpp"

#include <cmath>
#include <stdexcept>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/catalogue.hpp>

using namespace microag;

std::unique_ptr<MicroAG> catalogueEngine(const std::string& problem, int nObj) {
  const Problem* p = findProblem(problem);
  if (p == nullptr) {
    throw std::invalid_argument("no problem " + problem);
  }
  Configuration c = builtInConfiguration();
  // Zero or less takes the problem's own count; the variables depend on it, so they come after.
  c.nObj = nObj > 0 ? nObj : p->nObj;
  c.variables = p->variables(c.nObj);
  const ReportDestination silence(nullptr);
  setSeedTime(1);
  std::unique_ptr<MicroAG> engine = createProblem(*p, c, "/dev/null");
  engine->report = nullptr;
  return engine;
}

void spherePoint(int nObj, double& t, Individuo& ind) {
  // Weyl sequences in each coordinate give well spread directions.
  double norm = 0.0;
  for (int i = 0; i < nObj; ++i) {
    t += 0.6180339887498949 + 0.1 * i;
    t -= std::floor(t);
    // The 0.05 keeps the norm above zero. From t = 0 with two objectives: 0.668 and 0.386,
    // normalised to 0.866 and 0.500.
    ind.objetivos[i] = 0.05 + t;
    norm += ind.objetivos[i] * ind.objetivos[i];
  }
  norm = std::sqrt(norm);
  for (int i = 0; i < nObj; ++i) {
    ind.objetivos[i] /= norm;
  }
}
