/*
 * Gives the catalogue's problems their uniform variables, output, decoding and count of violated
 * constraints.
 */
#include "problem/catalogue_problem.hpp"

#include "problem/truss2.hpp"

std::vector<Variable> variablesIguales(int cuantas, double linf, double lsup) {
  return std::vector<Variable>(static_cast<std::size_t>(cuantas),
                               Variable{linf, lsup, precisionCatalogo});
}

void ProblemaDelCatalogo::salida(Individuo* individuos) {
  escribeObjetivosPorLinea(*this, individuos);
}

// The pointer leads into decodificadas, so the next call on the same object overwrites the values.
const double* ProblemaDelCatalogo::decodificaVariables(const int* cromosoma) {
  decodificaTodas(cromosoma, decodificadas.data());
  return decodificadas.data();
}

int cuentaViolaciones(std::initializer_list<double> holguras) {
  int violadas = 0;
  for (const double h : holguras) {
    // Negated so that NaN counts as a violation.
    if (!(h >= 0.0)) {
      ++violadas;
    }
  }
  return violadas;
}
