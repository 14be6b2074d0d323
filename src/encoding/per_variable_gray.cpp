#include <microag/encoding/per_variable_gray.hpp>

#include <cmath>

#include <microag/encoding/Representacion.hpp>

namespace microag {

namespace {

// Variable v's value from its digits, which start at start.
double perVariableGrayValue(const Representacion& r, int v, int start, const int* cromosoma) {
  const int digits = r.bitsVar[v];
  // From the most significant digit down, every binary digit is the one above
  // it complemented by a Gray digit 1; the sum is built by doubling, which is
  // exact while it stays below 2^53.
  int binary = 0;
  double sum = 0.0;
  for (int j = digits - 1; j >= 0; --j) {
    binary ^= cromosoma[start + j] == 1 ? 1 : 0;
    sum = 2.0 * sum + binary;
  }
  const double greater = std::ldexp(1.0, digits) - 1.0;
  return r.linf[v] + ((r.lsup[v] - r.linf[v]) * sum) / greater;
}

}  // namespace

double decodePerVariableGray(const Representacion& r, int v, const int* cromosoma) {
  int start = 0;
  for (int k = 0; k < v; ++k) {
    start += r.bitsVar[k];
  }
  return perVariableGrayValue(r, v, start, cromosoma);
}

void decodeAllPerVariableGray(const Representacion& r, const int* cromosoma, double* values) {
  int start = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    values[v] = perVariableGrayValue(r, v, start, cromosoma);
    start += r.bitsVar[v];
  }
}

}  // namespace microag
