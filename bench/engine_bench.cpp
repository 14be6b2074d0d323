// Speed of the engine's hot paths: one micro-generation, one offer to a full
// archive, and a whole run of the built-in configuration.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "engine/configuration.hpp"
#include "engine/seed_time.hpp"
#include "problem/truss2.hpp"

using namespace microag;

namespace {

// Keeps the engine's printed lines out of the benchmark's report.
class SalidaSilenciada {
 public:
  SalidaSilenciada() : anterior_(std::cout.rdbuf(descarte_.rdbuf())) {}
  ~SalidaSilenciada() { std::cout.rdbuf(anterior_); }
  SalidaSilenciada(const SalidaSilenciada&) = delete;
  SalidaSilenciada& operator=(const SalidaSilenciada&) = delete;

 private:
  std::ostringstream descarte_;
  std::streambuf* anterior_;
};

std::unique_ptr<MicroAG> motorTruss2(const Configuracion& c) {
  SalidaSilenciada silencio;
  fijaTiempoSemilla(1);
  return construyeProblema<truss2>(c, "/dev/null");
}

void BM_MicroGeneration(benchmark::State& state) {
  std::unique_ptr<MicroAG> motor = motorTruss2(configuracionIncorporada());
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

// Offers fresh points of a two-objective front (f2 = 1 - f1) to a full
// archive: the dominance scan and the grid's crowding rules.
void BM_OfferToFullArchive(benchmark::State& state) {
  std::unique_ptr<MicroAG> motor = motorTruss2(configuracionIncorporada());
  motor->generaPoblacion();
  Individuo& candidato = motor->pob[0];
  double t = 0.0;
  for (auto _ : state) {
    t += 0.6180339887;
    t -= static_cast<double>(static_cast<long>(t));
    candidato.objetivos[0] = t;
    candidato.objetivos[1] = 1.0 - t;
    motor->FunPARETO(&candidato);
  }
  state.counters["archive"] = motor->nPareto;
}
BENCHMARK(BM_OfferToFullArchive);

void BM_BuiltInRun(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<MicroAG> motor = motorTruss2(configuracionIncorporada());
    SalidaSilenciada silencio;
    motor->Alg();
  }
}
BENCHMARK(BM_BuiltInRun)->Unit(benchmark::kMillisecond);

}  // namespace
