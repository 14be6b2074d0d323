#include "problem/catalogue_parts.hpp"

namespace microag {

std::vector<Variable> variablesIguales(int cuantas, double linf, double lsup) {
  return std::vector<Variable>(static_cast<std::size_t>(cuantas),
                               Variable{linf, lsup, precisionCatalogo});
}

int cuentaViolaciones(std::initializer_list<double> holguras) {
  int violadas = 0;
  for (const double h : holguras) {
    if (!(h >= 0.0)) {
      ++violadas;
    }
  }
  return violadas;
}

}  // namespace microag
