#include "problem/truss2.hpp"

#include <cmath>

void evaluaKursawe(const double x[3], double f[2]) {
  double f1 = 0.0;
  double f2 = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (i < 2) {
      f1 = f1 + (-10) * std::exp(-0.2 * std::sqrt(std::pow(x[i], 2.0) + std::pow(x[i + 1], 2.0)));
    }
    const double t = 5 * std::sin(std::pow(x[i], 3.0)) + std::pow(std::fabs(x[i]), 0.8);
    f2 = f2 + t;
  }
  f[0] = f1;
  f[1] = f2;
}

void truss2::evalua(int* cromosoma, double* objetivos) {
  const double x[3] = {decodifica(0, cromosoma), decodifica(1, cromosoma),
                       decodifica(2, cromosoma)};
  evaluaKursawe(x, objetivos);
}

void truss2::salida(Individuo* individuos) {
  for (int i = 0; i < nPareto; ++i) {
    almacena(individuos[i].objetivos, nObj);
    archSalida << "\n";
  }
}
