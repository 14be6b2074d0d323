#include <microag/encoding/Representacion.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>

#include <microag/encoding/report_stream.hpp>
#include <microag/random/random.hpp>
#include "encoding/digit_words.hpp"
#include "random/trials.hpp"

namespace {

// One step of the Gray-to-binary conversion: a Gray digit 1 complements the
// running binary digit, any other digit keeps it. Written as arithmetic so
// that no branch depends on the digit, which is as good as random.
int nextBinary(int previous, int gray) {
  const int complement = previous == 1 ? 0 : 1;
  const int change = gray == 1 ? 1 : 0;
  return previous + change * (complement - previous);
}

// Sum of the digits from start on, digit j weighted by base^j, accumulated
// from j = 0 upward in the type Sum; with base 2 the digits are converted
// from Gray code on the fly.
template <typename Sum>
Sum weightedSum(const int* cromosoma, int start, int digits, int base, int& binary) {
  Sum sum = 0;
  Sum weight = 1;
  for (int i = start; i < start + digits; ++i) {
    int digit = cromosoma[i];
    if (base == 2) {
      binary = i == 0 ? cromosoma[0] : nextBinary(binary, cromosoma[i]);
      digit = binary;
    }
    sum += digit * weight;
    weight *= base;
  }
  return sum;
}

// Whether every binary digit of a base-2 variable starting at start is 0 or
// 1, as it is when the chromosome's digits are: the running digit before the
// variable is (or, for the first variable, the chromosome's first digit is).
bool plainBinary(const int* cromosoma, int start, int binary) {
  const int first = start == 0 ? cromosoma[0] : binary;
  return first == 0 || first == 1;
}

// weightedSum for base 2 when plainBinary holds, for at most 64 digits: the
// Gray step is then an exclusive or, done on the digits as one word of bits,
// and the weighted sum is that word. readable is how many ints from start a
// block may read.
std::uint64_t binarySum(const int* cromosoma, int start, int digits, int readable, int& binary) {
  if (digits <= 0) {
    return 0;
  }
  const std::uint64_t mask = microag::digitWords::lowBits(digits);
  std::uint64_t sum = microag::digitWords::parityFromBelow(
                          microag::digitWords::ones(cromosoma + start, digits, readable)) &
                      mask;
  if (start != 0 && binary == 1) {
    sum ^= mask;
  }
  binary = static_cast<int>((sum >> (digits - 1)) & 1);
  return sum;
}

// The running binary digit after the Gray digits 0 to start - 1, as the
// digit-by-digit step leaves it: the first digit as it is, then complemented
// by every later digit 1 (into 0 or 1 from whatever it was).
int binaryBefore(const int* cromosoma, int start) {
  if (start <= 0) {
    return 0;
  }
  std::uint64_t parities = 0;
  std::uint64_t later = 0;  // any digit 1 after the first
  for (int i = 0; i < start; i += 64) {
    const int count = start - i < 64 ? start - i : 64;
    const std::uint64_t word = microag::digitWords::ones(cromosoma + i, count, start - i);
    parities ^= word;
    later |= i == 0 ? word & ~std::uint64_t{1} : word;
  }
  const int first = cromosoma[0];
  if (first != 0 && first != 1 && later == 0) {
    return first;
  }
  return microag::digitWords::parity(parities);
}

}  // namespace

Representacion::Representacion(int base_, int ngenes_, const double* L, const double* U,
                               const int* P, int iguales)
    : ngenes(0),
      precision(new int[ngenes_]),
      nBits(0),
      bitsVar(new int[ngenes_]),
      lsup(new double[ngenes_]),
      linf(new double[ngenes_]),
      base(base_) {
  std::ostream& report = microag::reportDestination();
  report << "b " << base_ << " ngenes " << ngenes_ << " iguales " << iguales << std::endl;
  for (int i = 0; i < ngenes_; ++i) {
    const int s = iguales == 1 ? 0 : i;
    precision[i] = P[s];
    report << L[s] << " " << U[s] << " " << P[s] << std::endl;
    bitsVar[i] = countDigits(L[s], U[s], P[s], base_);
    report << bitsVar[i] << " " << i << " " << s << std::endl;
    nBits += bitsVar[i];
    linf[i] = L[s];
    lsup[i] = U[s];
    report << "linf " << linf[i] << " lsup " << lsup[i] << std::endl;
  }
  // The summary block reads entries 4, 3, 0, 1 and 2 of the caller's arrays;
  // an entry beyond the number of variables is not read and prints nothing.
  const auto readable = [ngenes_](int input) { return input < ngenes_; };
  if (readable(4)) {
    report << U[4] - L[4] << std::endl;
    report << std::pow(10.0, P[4]) << std::endl;
  }
  report << std::log(static_cast<double>(base_));
  if (readable(4)) {
    report << countDigits(L[4], U[4], P[4], base_);
  }
  report << std::endl;
  for (const int input : {3, 0, 1, 2}) {
    if (readable(input)) {
      report << countDigits(L[input], U[input], P[input], base_) << std::endl;
    }
  }
  ngenes = ngenes_;
  scales.reserve(static_cast<std::size_t>(ngenes));
  for (int i = 0; i < ngenes; ++i) {
    scales.push_back(computeScale(base, bitsVar[i]));
  }
  bool fit = base == 2;
  for (int i = 0; i < ngenes && fit; ++i) {
    fit = bitsVar[i] >= 0 && bitsVar[i] <= 53;
  }
  if (fit) {
    unsigned start = 0;
    for (int i = 0; i < ngenes; ++i) {
      const auto digits = static_cast<unsigned>(bitsVar[i]);
      const std::uint64_t mask = (std::uint64_t{1} << digits) - 1;
      fields.push_back(Field{start / 8, start % 8, mask, 63 - start % 8 - digits, 63 - digits});
      fieldDivisors.push_back(scales[static_cast<std::size_t>(i)].divisor);
      start += digits;
    }
    fieldDigits.assign(bitsVar, bitsVar + ngenes);
    fieldBits = nBits;
  }
  report << nBits << "bits\n";
}

Representacion::~Representacion() {
  delete[] precision;
  delete[] bitsVar;
  delete[] linf;
  delete[] lsup;
}

int Representacion::countDigits(double L, double U, int P, int base_) {
  const double steps = std::pow(10.0, static_cast<double>(P)) * (U - L) * 1.000001;
  if (!(steps > 1.0)) {
    return 0;
  }
  const double digits = std::ceil(std::log(steps) / std::log(static_cast<double>(base_)));
  // A finite range over a base of at least 2 needs at most about 1024 digits;
  // an infinite one is reported as needing more than an int holds.
  return digits < 2147483647.0 ? static_cast<int>(digits) : 2147483647;
}

// One block move: the same values as an element-by-element copy, including
// a copy onto itself; nothing is touched for a count of 0 or less.
void Representacion::copia(int* destination, const int* origin, int howMany) const {
  if (howMany > 0) {
    std::memmove(destination, origin, sizeof(int) * static_cast<std::size_t>(howMany));
  }
}

void Representacion::copia(double* destination, const double* origin, int howMany) const {
  if (howMany > 0) {
    std::memmove(destination, origin, sizeof(double) * static_cast<std::size_t>(howMany));
  }
}

int* Representacion::gray_A_binario(const int* gray) const {
  int* binary = new int[nBits];
  if (nBits > 0) {
    binary[0] = gray[0];
  }
  for (int i = 1; i < nBits; ++i) {
    binary[i] = nextBinary(binary[i - 1], gray[i]);
  }
  return binary;
}

int Representacion::variableStart(int v) const {
  int start = 0;
  for (int k = 0; k < v; ++k) {
    start += bitsVar[k];
  }
  return start;
}

Representacion::Scale Representacion::computeScale(int base_, int digits) {
  Scale e{base_, digits, 0.0, base_ >= 2};
  e.divisor = std::pow(static_cast<double>(base_), static_cast<double>(digits)) - 1;
  // Below 2^53 every weight, product and partial sum of the digit sum is an
  // integer that a double holds exactly, so an integer sum is the same value.
  constexpr std::uint64_t limit = std::uint64_t{1} << 53;
  std::uint64_t power = 1;
  for (int j = 0; j < digits && e.integerSum; ++j) {
    e.integerSum = power <= limit / static_cast<std::uint64_t>(base_);
    power *= static_cast<std::uint64_t>(base_);
  }
  return e;
}

Representacion::Scale Representacion::scaleOf(int v) const {
  if (v < static_cast<int>(scales.size())) {
    const Scale& e = scales[static_cast<std::size_t>(v)];
    if (e.base == base && e.digits == bitsVar[v]) {
      return e;
    }
  }
  return computeScale(base, bitsVar[v]);
}

double Representacion::variableValue(const int* cromosoma, int start, int v, int& binary) const {
  const Scale e = scaleOf(v);
  double sum = 0.0;
  if (!e.integerSum) {
    sum = weightedSum<double>(cromosoma, start, e.digits, base, binary);
  } else if (base == 2 && plainBinary(cromosoma, start, binary)) {
    const int readable = nBits - start > e.digits ? nBits - start : e.digits;
    sum = static_cast<double>(binarySum(cromosoma, start, e.digits, readable, binary));
  } else {
    sum = static_cast<double>(weightedSum<std::uint64_t>(cromosoma, start, e.digits, base, binary));
  }
  return linf[v] + ((lsup[v] - linf[v]) * sum) / e.divisor;
}

double Representacion::decodifica(int v, const int* cromosoma) const {
  return decodeAt(v, variableStart(v), cromosoma);
}

double Representacion::decodeAt(int v, int start, const int* cromosoma) const {
  if (modoGray == microag::GrayMode::perVariable && base == 2) {
    return microag::decodePerVariableGrayAt(*this, v, start, cromosoma);
  }
  // The Gray step runs on the fly: a binary digit is the parity of every Gray
  // digit up to its position, so the digits ahead of the variable count too.
  int binary = base == 2 ? binaryBefore(cromosoma, start) : 0;
  return variableValue(cromosoma, start, v, binary);
}

double Representacion::digitSumLimit(int v) const {
  return scaleOf(v).divisor;
}

void Representacion::problemValues(const int* cromosoma, double* values) const {
  decodeAll(cromosoma, values);
  for (std::size_t v = 0; v < domains.size() && v < static_cast<std::size_t>(ngenes); ++v) {
    values[v] = microag::domainValue(domains[v], values[v]);
  }
}

const double* Representacion::variationUpperBounds() const {
  if (domains.empty()) {
    return lsup;
  }
  variationUpper.assign(lsup, lsup + ngenes);
  for (std::size_t v = 0; v < domains.size() && v < variationUpper.size(); ++v) {
    if (domains[v].kind == microag::VariableDomain::Kind::choice) {
      variationUpper[v] = linf[v];
    }
  }
  return variationUpper.data();
}

void Representacion::decodeAll(const int* cromosoma, double* values) const {
  if (fieldsHold() &&
      (modoGray == microag::GrayMode::perVariable || cromosoma[0] == 0 || cromosoma[0] == 1)) {
    decodeFields(cromosoma, values);
    return;
  }
  if (modoGray == microag::GrayMode::perVariable && base == 2) {
    microag::decodeAllPerVariableGray(*this, cromosoma, values);
    return;
  }
  if (base == 2 && nBits > 0 && (cromosoma[0] == 0 || cromosoma[0] == 1) &&
      decodeAllBinary(cromosoma, values)) {
    return;
  }
  int start = 0;
  int binary = 0;
  for (int v = 0; v < ngenes; ++v) {
    values[v] = variableValue(cromosoma, start, v, binary);
    start += bitsVar[v];
  }
}

bool Representacion::decodeAllBinary(const int* cromosoma, double* values) const {
  // The layout must be the one the scales were computed for, every variable
  // of at most 53 digits.
  if (ngenes != static_cast<int>(scales.size()) || (ngenes > 0 && scales[0].base != base)) {
    return false;
  }
  // The first digit is 0 or 1, so every binary digit is the parity of the
  // Gray digits up to it; they are gathered once.
  const microag::digitWords::DigitBits binary(cromosoma, nBits,
                                              microag::digitWords::DigitBits::Step::fromBelow);
  const double* low = linf;
  const double* high = lsup;
  int start = 0;
  for (int v = 0; v < ngenes; ++v) {
    const Scale& e = scales[static_cast<std::size_t>(v)];
    if (e.digits != bitsVar[v] || !e.integerSum || e.digits > nBits - start) {
      return false;
    }
    const auto sum = static_cast<double>(binary.take(start, e.digits));
    values[v] = low[v] + ((high[v] - low[v]) * sum) / e.divisor;
    start += e.digits;
  }
  return true;
}

bool Representacion::fieldsHold() const {
  return !fields.empty() && ngenes == static_cast<int>(fields.size()) && base == 2 &&
         nBits == fieldBits &&
         std::memcmp(bitsVar, fieldDigits.data(), sizeof(int) * fields.size()) == 0;
}

template <typename SumOf>
void Representacion::scaleFields(int count, double* values, SumOf sumOf) const {
  const double* low = linf;
  const double* high = lsup;
  const double* divisor = fieldDivisors.data();
  // Below 2^53 a digit sum converts exactly through a signed integer.
  const auto converted = [&](int v) {
    return static_cast<double>(static_cast<std::int64_t>(sumOf(v)));
  };
  int v = 0;
#if defined(__SSE2__)
  // The same operations in the same order on two lanes.
  for (; v + 2 <= count; v += 2) {
    const __m128d sum = _mm_setr_pd(converted(v), converted(v + 1));
    const __m128d from = _mm_loadu_pd(low + v);
    const __m128d range = _mm_sub_pd(_mm_loadu_pd(high + v), from);
    const __m128d share = _mm_div_pd(_mm_mul_pd(range, sum), _mm_loadu_pd(divisor + v));
    _mm_storeu_pd(values + v, _mm_add_pd(from, share));
  }
#endif
  for (; v < count; ++v) {
    values[v] = low[v] + ((high[v] - low[v]) * converted(v)) / divisor[v];
  }
}

void Representacion::decodeFields(const int* cromosoma, double* values) const {
  using microag::digitWords::DigitBits;
  const Field* field = fields.data();
  const auto count = static_cast<int>(fields.size());
  if (modoGray == microag::GrayMode::perVariable) {
    // Each variable's binary digits are the parities of its digits and
    // those above it, complemented by the parity of the digits past it: that
    // parity brought to the sign bit, every bit below it complemented where
    // it is 1, and the variable's digits brought down past it.
    const DigitBits bits(cromosoma, nBits, DigitBits::Step::fromAbove);
    scaleFields(count, values, [&](int v) {
      const Field& f = field[v];
      const std::uint64_t risen = bits.window(f.byte, 0) << f.rise;
      const std::uint64_t sign = std::uint64_t{0} - (risen >> 63);
      return (risen ^ sign) >> f.fall;
    });
    return;
  }
  // The first digit is 0 or 1, so every binary digit is the parity of the
  // Gray digits up to it.
  const DigitBits bits(cromosoma, nBits, DigitBits::Step::fromBelow);
  scaleFields(count, values, [&](int v) {
    const Field& f = field[v];
    return bits.window(f.byte, f.shift) & f.mask;
  });
}

void Representacion::imprime(const double* values, int howMany) const {
  for (int i = 0; i < howMany; ++i) {
    std::cout << values[i] << " ";
  }
}

void Representacion::imprime(const int* values, int howMany) const {
  for (int i = 0; i < howMany; ++i) {
    std::cout << values[i] << " ";
  }
}

int* Representacion::genera() const {
  int* cromosoma = new int[nBits];
  for (int i = 0; i < nBits; ++i) {
    cromosoma[i] = rnd(0, base - 1);
  }
  return cromosoma;
}

int* Representacion::inicializa() const {
  int* cromosoma = new int[nBits];
  for (int i = 0; i < nBits; ++i) {
    cromosoma[i] = 0;
  }
  return cromosoma;
}

void Representacion::cruza(int* a, int* b, int cut1, int cut2) const {
  const int from = cut1 > 0 ? cut1 : 0;
  const int until = cut2 < nBits - 1 ? cut2 : nBits - 1;
  for (int i = from; i <= until; ++i) {
    const int saved = a[i];
    a[i] = b[i];
    b[i] = saved;
  }
}

int Representacion::muta(int* cromosoma, float p) const {
  // One trial flip(p) per gene; the new digit is drawn right after the trial
  // that chose it, until it differs from the old one.
  int changed = 0;
  const int highest = base - 1;
  // rnd(0, 1) is 1 exactly for a draw of at least 0.5 (the product by 2 is
  // exact), which base 2 compares directly.
  const auto newDigit = [highest] {
    return highest == 1 ? (randomperc() >= 0.5f ? 1 : 0) : rnd(0, highest);
  };
  microag::trials::run(nBits, microag::FlipThreshold(p), [&](int i) {
    const int old = cromosoma[i];
    int digit = newDigit();
    while (digit == old) {
      digit = newDigit();
    }
    cromosoma[i] = digit;
    ++changed;
    return true;
  });
  return changed;
}
