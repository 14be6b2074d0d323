#include <microag/encoding/per_variable_gray.hpp>

#include <cmath>
#include <cstdint>

#include <microag/encoding/Representacion.hpp>
#include "encoding/digit_words.hpp"

namespace microag {

namespace {

// A variable's value from the binary digits of its at most 53 digits as a
// word (digit j bit j) and greater, 2^digits - 1: both exact in a double, as
// the doubling of the longer variables below gives them.
double scaled(double low, double high, std::uint64_t binary, std::uint64_t greater) {
  return low + ((high - low) * static_cast<double>(binary)) / static_cast<double>(greater);
}

// Variable v's value from its digits, which start at start.
double perVariableGrayValue(const Representacion& r, int v, int start, const int* cromosoma) {
  const int digits = r.bitsVar[v];
  if (digits >= 0 && digits <= 53) {
    const int readable = r.nBits - start > digits ? r.nBits - start : digits;
    // The Gray step from the most significant digit down on the digits as
    // one word.
    const std::uint64_t gray = digitWords::ones(cromosoma + start, digits, readable);
    return scaled(r.linf[v], r.lsup[v], digitWords::parityFromAbove(gray),
                  digitWords::lowBits(digits));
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
  if (r.nBits < 0) {
    decodeOneByOne(r, cromosoma, values);
    return;
  }
  // The digits gathered into words once and their Gray step taken over the
  // whole chromosome, for the variables of at most 53 digits; the layout
  // checked as it goes, since a caller may break it.
  const digitWords::DigitBits parities(cromosoma, r.nBits, digitWords::DigitBits::Step::fromAbove);
  const double* linf = r.linf;
  const double* lsup = r.lsup;
  int start = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    const int count = r.bitsVar[v];
    if (count >= 0 && count <= 53 && start >= 0 && count <= r.nBits - start) {
      // The parities of the variable's digits and of the digits past it.
      const std::uint64_t word = parities.window(start);
      const std::uint64_t greater = (std::uint64_t{1} << count) - 1;
      const std::uint64_t binary = (word ^ (std::uint64_t{0} - ((word >> count) & 1))) & greater;
      values[v] = scaled(linf[v], lsup[v], binary, greater);
    } else {
      values[v] = perVariableGrayValue(r, v, start, cromosoma);
    }
    start += count;
  }
}

}  // namespace microag
