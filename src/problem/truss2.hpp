// The test problem that the program carries: Kursawe's two-objective function
// of three real variables (F. Kursawe, "A variant of evolution strategies for
// vector optimization", PPSN I, 1991), both objectives minimised. Variables 0,
// 1 and 2 are decoded; any further variables have no effect.
#pragma once

#include "engine/MicroAG.hpp"

class truss2 : public MicroAG {
 public:
  // The engine's 18 parameters, passed on unchanged.
  using MicroAG::MicroAG;

  void evalua(int* cromosoma, double* objetivos) override;
  // One line per archive member: its objective values, each followed by one
  // blank, in the stream's default format (six significant digits).
  void salida(Individuo* individuos) override;
};

// Kursawe's objectives of three variables, into f[0] and f[1].
void evaluaKursawe(const double x[3], double f[2]);
