// truss2: the check of its configuration, Kursawe's objectives and the
// output file.
#include "problem/truss2.hpp"

#include <cmath>
#include <string>

namespace {

// The first argument of the engine's constructor, once the configuration fits
// the problem.
int exigeForma(int nCiclos, int ngenes, int nObj) {
  if (ngenes < 3) {
    throw ConfiguracionInvalida("ngenes", std::to_string(ngenes),
                                "truss2 needs at least 3 variables");
  }
  if (nObj != 2) {
    throw ConfiguracionInvalida("nObj", std::to_string(nObj), "truss2 has exactly 2 objectives");
  }
  return nCiclos;
}

}  // namespace

truss2::truss2(int nCiclos_, int nGenMicro_, int tamPob_, double pCruza_, double pMuta_,
               int ngenes_, int nObj_, int tamPareto_, int tamMemoria_, int nDivisiones_, int base_,
               const double* linf_, const double* lsup_, const int* precision_, int iguales_,
               int periodoElitismo_, double pNoReemplazable_, const char* archivoSalida)
    : MicroAG(exigeForma(nCiclos_, ngenes_, nObj_), nGenMicro_, tamPob_, pCruza_, pMuta_, ngenes_,
              nObj_, tamPareto_, tamMemoria_, nDivisiones_, base_, linf_, lsup_, precision_,
              iguales_, periodoElitismo_, pNoReemplazable_, archivoSalida) {}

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

void escribeObjetivosPorLinea(MicroAG& motor, const Individuo* individuos) {
  for (int i = 0; i < motor.nPareto; ++i) {
    motor.almacena(individuos[i].objetivos, motor.nObj);
    motor.archSalida << "\n";
  }
}

void truss2::salida(Individuo* individuos) {
  escribeObjetivosPorLinea(*this, individuos);
}
