// The run: the populations are created, nCiclos cycles of the micro genetic
// algorithm run, the problem writes the archive, and the archive's size and
// the run's wall-clock duration are reported.
#include <ostream>
#include <stdexcept>

#include <microag/engine/MicroAG.hpp>
#include "engine/run_clock.hpp"

void MicroAG::Alg() {
  if (pob != nullptr) {
    throw std::logic_error("Alg: this engine has already run; construct a new one for another run");
  }
  run(true);
}

void MicroAG::continueAlg() {
  if (pob == nullptr) {
    throw std::logic_error(
        "continueAlg: this engine has no run to continue; restore a saved state first");
  }
  run(false);
}

void MicroAG::run(bool fromTheStart) {
  const microag::Instant start = microag::currentInstant();
  if (fromTheStart) {
    generaPoblacion();
  }
  // The refill trusts its record of what the memory holds only while this
  // run writes the archive and the memory; it starts afresh, since a caller
  // may have written them before, and stops trusting it however run ends.
  struct Distrust {
    bool& trusted;
    ~Distrust() { trusted = false; }
  } distrust{versionsTrusted};
  forgetVersions();
  versionsTrusted = true;
  for (long cycle = cyclesRun; cycle < nCiclos && !stopRequested; ++cycle) {
    obtPoblacion();
    for (int generation = 0; generation < nGenMicro; ++generation) {
      seleccion();
      cruzaYMutacion();
      if (offerEveryChild) {
        offerChildren();
      }
      if (cycle < 2LL * periodoElitismo) {
        elitismo();
      }
      nuevaGeneracion();
    }
    int first = 0;
    int second = -1;
    Mejores(&first, &second);
    memorizarMejores(first, second);
    guardaPobEnPareto(first, second);
    sdoElitismo(cycle + 1);
    cyclesRun = cycle + 1;
    if (cycleObserver) {
      cycleObserver(cyclesRun);
      if (cycleObserverWrites) {
        forgetVersions();
      }
    }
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
