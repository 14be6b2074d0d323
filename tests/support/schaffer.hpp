// Schaffer's problem (one variable, f1 = x^2, f2 = (x - 2)^2) as a function
// and as a class derived from the engine, the two ways a caller gives a
// problem, so that tests can check that both make the same run.
#pragma once

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/result_file.hpp>

inline void schaffer(const double* x, double* f) {
  f[0] = x[0] * x[0];
  f[1] = (x[0] - 2) * (x[0] - 2);
}

// The same problem as a derived class, the way the README shows it.
class Schaffer : public MicroAG {
 public:
  using MicroAG::MicroAG;
  void evalua(int* cromosoma, double* objetivos) override {
    const double x = decodifica(0, cromosoma);
    schaffer(&x, objetivos);
  }
  void salida(Individuo* file) override { microag::writeObjectivesPerLine(*this, file); }
};
