#include "problem/zdt4.hpp"

#include <cmath>

#include "problem/zdt.hpp"

namespace {

// 1 + 10 (n - 1) + the sum of xi^2 - 10 cos(4 pi xi): a local front wherever
// the other variables sit on local minima of the cosine.
double distanciaMultimodal(const double* resto, int n) {
  double g = 1.0 + 10.0 * n;
  for (int i = 0; i < n; ++i) {
    g += resto[i] * resto[i] - 10.0 * std::cos(4.0 * pi * resto[i]);
  }
  return g;
}

}  // namespace

void evaluaZDT4(const double* x, int n, double f[2]) {
  objetivosZDT(x[0], distanciaMultimodal(x + 1, n - 1), hConvexa, f);
}

void zdt4::evalua(int* cromosoma, double* objetivos) {
  evaluaZDT4(decodificaVariables(cromosoma), ngenes, objetivos);
}

Problema problemaZDT4() {
  return {"zdt4",
          "ZDT4 (Zitzler, Deb, Thiele 2000): convex front behind many local fronts; 10 "
          "variables, x1 in [0, 1], the others in [-5, 5], at precision 4",
          2,
          false,
          [](int) {
            std::vector<Variable> variables = variablesIguales(10, -5.0, 5.0);
            variables[0].linf = 0.0;
            variables[0].lsup = 1.0;
            return variables;
          },
          [](int) { return minimoVariablesZDT; },
          construyeProblema<zdt4>};
}
