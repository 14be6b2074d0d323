// The run: the populations are created, nCiclos cycles of the micro genetic
// algorithm run, the problem writes the archive, and the archive's size and
// the run's wall-clock duration are reported.
#include <ostream>
#include <stdexcept>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/batch.hpp>
#include "engine/run_clock.hpp"

void MicroAG::Alg() {
  if (pob != nullptr) {
    throw std::logic_error("Alg: this engine has already run; construct a new one for another run");
  }
  run();
}

void MicroAG::continueAlg() {
  if (pob == nullptr) {
    throw std::logic_error(
        "continueAlg: this engine has no run to continue; restore a saved state first");
  }
  run();
}

void MicroAG::run() {
  const microag::Instant start = microag::currentInstant();
  // The refill trusts its record of what the memory holds only while this
  // run writes the archive and the memory; it starts afresh, since a caller
  // may have written them before, and stops trusting it however run ends.
  struct Distrust {
    bool& trusted;
    ~Distrust() { trusted = false; }
  } distrust{archive.versionsTrusted};
  forgetVersions();
  archive.versionsTrusted = true;
  microag::SerialEvaluator serial;
  microag::Evaluator& evaluating = evaluator != nullptr ? *evaluator : serial;
  microag::RunSteps steps(*this);
  for (bool more = steps.start(); more; more = steps.advance()) {
    evaluating.evaluate(*this, steps.batch());
  }
  salida(pareto);
  if (report != nullptr) {
    *report << nPareto << "\n";
  }
  const microag::Instant end = microag::currentInstant();
  if (report != nullptr) {
    *report << "tiempo= " << microag::durationSeconds(start, end) << " segundos\n";
  }
}
