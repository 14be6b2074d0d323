// A problem for the engine's tests: its evaluation and constraint measure are
// set by the test, and it counts its evaluations.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/MicroAG.hpp"
#include "problem/configuration.hpp"

class ProblemaDePrueba : public MicroAG {
 public:
  using MicroAG::MicroAG;

  void evalua(int* cromosoma, double* objetivos) override;
  int restricciones(int* cromosoma) override;

  // When empty, evalua writes nothing and restricciones gives 0.
  std::function<void(int* cromosoma, double* objetivos)> evaluacion;
  std::function<int(int* cromosoma)> restriccion;
  int evaluaciones = 0;
};

// A small configuration for the engine's tests: 2 objectives, a micro-population
// of 4, an archive of 10, a memory of 10 (7 replaceable), 5 grid divisions,
// three binary variables of 4 genes each, elitism period 5, 3 cycles.
Configuracion configuracionDePrueba();

// The test problem on the configuration, seeded with time 12345, writing to
// the given file, with its populations, memory and archive created and the
// archive empty (nPareto 0): the state in which Alg starts its cycles.
std::unique_ptr<ProblemaDePrueba> motorPoblado(const Configuracion& c, const std::string& archivo);

// Writes the objective values into the individual.
void fijaObjetivos(Individuo& ind, std::initializer_list<double> valores);
// Makes the archive hold one member per objective vector, in order (nPareto
// becomes their number; loc 0, feasible), without the admission policy.
void llenaArchivo(MicroAG& motor, std::initializer_list<std::initializer_list<double>> miembros);

// Every archive member's loc is its cell under the current grid, and every
// count of cuentaLoc is the number of members in that cell.
::testing::AssertionResult rejillaConsistente(MicroAG& motor);
