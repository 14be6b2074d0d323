#include <microag/encoding/per_variable_gray.hpp>

#include <cmath>

#include <microag/encoding/Representacion.hpp>

namespace microag {

namespace {

// Variable v's value from its digits, which start at inicio.
double valorGrayPorVariable(const Representacion& r, int v, int inicio, const int* cromosoma) {
  const int digitos = r.bitsVar[v];
  // From the most significant digit down, every binary digit is the one above
  // it complemented by a Gray digit 1; the sum is built by doubling, which is
  // exact while it stays below 2^53.
  int binario = 0;
  double suma = 0.0;
  for (int j = digitos - 1; j >= 0; --j) {
    binario ^= cromosoma[inicio + j] == 1 ? 1 : 0;
    suma = 2.0 * suma + binario;
  }
  const double mayor = std::ldexp(1.0, digitos) - 1.0;
  return r.linf[v] + ((r.lsup[v] - r.linf[v]) * suma) / mayor;
}

}  // namespace

double decodificaGrayPorVariable(const Representacion& r, int v, const int* cromosoma) {
  int inicio = 0;
  for (int k = 0; k < v; ++k) {
    inicio += r.bitsVar[k];
  }
  return valorGrayPorVariable(r, v, inicio, cromosoma);
}

void decodificaTodasGrayPorVariable(const Representacion& r, const int* cromosoma,
                                    double* valores) {
  int inicio = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    valores[v] = valorGrayPorVariable(r, v, inicio, cromosoma);
    inicio += r.bitsVar[v];
  }
}

}  // namespace microag
