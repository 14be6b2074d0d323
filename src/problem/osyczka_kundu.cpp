#include "problem/osyczka_kundu.hpp"

namespace {

double cuadrado(double v) {
  return v * v;
}

}  // namespace

void evaluaOsyczkaKundu(const double x[6], double f[2]) {
  f[0] = -(25.0 * cuadrado(x[0] - 2.0) + cuadrado(x[1] - 2.0) + cuadrado(x[2] - 1.0) +
           cuadrado(x[3] - 4.0) + cuadrado(x[4] - 1.0));
  f[1] = 0.0;
  for (int i = 0; i < 6; ++i) {
    f[1] += cuadrado(x[i]);
  }
}

int violacionesOsyczkaKundu(const double x[6]) {
  return cuentaViolaciones({x[0] + x[1] - 2.0, 6.0 - x[0] - x[1], 2.0 - x[1] + x[0],
                            2.0 - x[0] + 3.0 * x[1], 4.0 - cuadrado(x[2] - 3.0) - x[3],
                            cuadrado(x[4] - 3.0) + x[5] - 4.0});
}

void osyczkaKundu::evalua(int* cromosoma, double* objetivos) {
  evaluaOsyczkaKundu(decodificaVariables(cromosoma), objetivos);
}

int osyczkaKundu::restricciones(int* cromosoma) {
  return violacionesOsyczkaKundu(decodificaVariables(cromosoma));
}

Problema problemaOsyczkaKundu() {
  return {"osyczka-kundu",
          "Osyczka and Kundu (1995): six constraints, front in five pieces; x1, x2, x6 in "
          "[0, 10], x3, x5 in [1, 5], x4 in [0, 6] at precision 4",
          2,
          false,
          [](int) {
            const int p = precisionCatalogo;
            return std::vector<Variable>{{0.0, 10.0, p}, {0.0, 10.0, p}, {1.0, 5.0, p},
                                         {0.0, 6.0, p},  {1.0, 5.0, p},  {0.0, 10.0, p}};
          },
          [](int) { return 6; },
          construyeProblema<osyczkaKundu>};
}
