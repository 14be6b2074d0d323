#include <microag/encoding/per_variable_gray.hpp>

#include <cmath>
#include <cstdint>

#include <microag/encoding/Representacion.hpp>
#include "encoding/digit_words.hpp"

namespace microag {

namespace {

// Variable v's value from its digits, which start at start.
double perVariableGrayValue(const Representacion& r, int v, int start, const int* cromosoma) {
  const int digits = r.bitsVar[v];
  if (digits >= 0 && digits <= 53) {
    // The Gray step from the most significant digit down on the digits as
    // one word; the sum and 2^digits - 1 are exact, as the doubling below
    // gives them.
    const int readable = r.nBits - start > digits ? r.nBits - start : digits;
    const std::uint64_t sum =
        digitWords::parityFromAbove(digitWords::ones(cromosoma + start, digits, readable));
    const auto greater = static_cast<double>(digitWords::lowBits(digits));
    return r.linf[v] + ((r.lsup[v] - r.linf[v]) * static_cast<double>(sum)) / greater;
  }
  // From the most significant digit down, every binary digit is the one above
  // it complemented by a Gray digit 1; the sum is built by doubling, which is
  // exact while it stays below 2^53 and rounds at each step beyond.
  int binary = 0;
  double sum = 0.0;
  for (int j = digits - 1; j >= 0; --j) {
    binary ^= cromosoma[start + j] == 1 ? 1 : 0;
    sum = 2.0 * sum + binary;
  }
  const double greater = std::ldexp(1.0, digits) - 1.0;
  return r.linf[v] + ((r.lsup[v] - r.linf[v]) * sum) / greater;
}

void decodeOneByOne(const Representacion& r, const int* cromosoma, double* values) {
  int start = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    values[v] = perVariableGrayValue(r, v, start, cromosoma);
    start += r.bitsVar[v];
  }
}

}  // namespace

double decodePerVariableGray(const Representacion& r, int v, const int* cromosoma) {
  int start = 0;
  for (int k = 0; k < v; ++k) {
    start += r.bitsVar[k];
  }
  return perVariableGrayValue(r, v, start, cromosoma);
}

double decodePerVariableGrayAt(const Representacion& r, int v, int start, const int* cromosoma) {
  return perVariableGrayValue(r, v, start, cromosoma);
}

void decodeAllPerVariableGray(const Representacion& r, const int* cromosoma, double* values) {
  decodeOneByOne(r, cromosoma, values);
}

}  // namespace microag
