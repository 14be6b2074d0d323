#include <microag/encoding/real_variation.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>
#include "encoding/digit_words.hpp"
#include "encoding/exact_rounding.hpp"
#include "encoding/variable_starts.hpp"
#include "encoding/variable_trials.hpp"

namespace microag {

namespace {

// The spread factor of SBX for a uniform draw u, where alpha bounds the
// children to the variable's range.
double spread(double u, double alpha, double eta) {
  const double exponent = 1.0 / (eta + 1.0);
  if (u <= 1.0 / alpha) {
    return std::pow(u * alpha, exponent);
  }
  return std::pow(1.0 / (2.0 - u * alpha), exponent);
}

double alphaFor(double beta, double eta) {
  return 2.0 - std::pow(beta, -(eta + 1.0));
}

bool usable(double value, double low, double high) {
  return std::isfinite(value) && std::isfinite(low) && std::isfinite(high) && high > low;
}

// SBX of one variable that the first flip chose: the values a and b cross
// when both are usable and differ (one draw, then the flip of the exchange).
void crossValues(double& a, double& b, double low, double high, double eta) {
  if (!usable(a, low, high) || !usable(b, low, high) || std::fabs(a - b) <= 1e-14) {
    return;
  }
  const double y1 = std::min(a, b);
  const double y2 = std::max(a, b);
  const double u = randomperc();
  const double c1 =
      0.5 *
      ((y1 + y2) - spread(u, alphaFor(1.0 + 2.0 * (y1 - low) / (y2 - y1), eta), eta) * (y2 - y1));
  const double c2 =
      0.5 *
      ((y1 + y2) + spread(u, alphaFor(1.0 + 2.0 * (high - y2) / (y2 - y1), eta), eta) * (y2 - y1));
  const double first = std::clamp(c1, low, high);
  const double second = std::clamp(c2, low, high);
  if (flip(0.5f) == 1) {
    a = second;
    b = first;
  } else {
    a = first;
    b = second;
  }
}

// Polynomial mutation of one usable value x (one draw); exponent is
// 1 / (eta + 1).
double mutatedValue(double x, double low, double high, double eta, double exponent) {
  const double range = high - low;
  const double u = randomperc();
  double delta = 0.0;
  if (u <= 0.5) {
    const double rest = 1.0 - (x - low) / range;
    const double value = 2.0 * u + (1.0 - 2.0 * u) * std::pow(rest, eta + 1.0);
    delta = std::pow(value, exponent) - 1.0;
  } else {
    const double rest = 1.0 - (high - x) / range;
    const double value = 2.0 * (1.0 - u) + 2.0 * (u - 0.5) * std::pow(rest, eta + 1.0);
    delta = 1.0 - std::pow(value, exponent);
  }
  return std::clamp(x + delta * range, low, high);
}

// The two variations over n variables, on values reached through Values
// (get(v), set(v, value) and, for SBX, sameDigits(other, v), v rising).
// Each runs its trials flip(p) over the variables by eachVariableTrial, the
// successes handled as they come.
template <typename Values>
void crossEach(Values& a, Values& b, const double* linf, const double* lsup, int n, double eta) {
  eachVariableTrial(n, 0.5f, [&](int i) {
    if (a.sameDigits(b, i)) {
      return;  // equal values, which SBX leaves without a draw
    }
    double x = a.get(i);
    double y = b.get(i);
    crossValues(x, y, linf[i], lsup[i], eta);
    a.set(i, x);
    b.set(i, y);
  });
}

template <typename Values>
int mutateEach(Values& x, const double* linf, const double* lsup, int n, float p, double eta) {
  int moved = 0;
  const double exponent = 1.0 / (eta + 1.0);
  eachVariableTrial(n, p, [&](int i) {
    const double value = x.get(i);
    if (!usable(value, linf[i], lsup[i])) {
      return;
    }
    x.set(i, mutatedValue(value, linf[i], lsup[i], eta, exponent));
    ++moved;
  });
  return moved;
}

// Values held in an array.
struct ArrayValues {
  double* x;
  double get(int v) const { return x[v]; }
  void set(int v, double value) const { x[v] = value; }
  // Without digits, no shortcut.
  bool sameDigits(const ArrayValues& /*other*/, int /*v*/) const { return false; }
};

// Whether the digit sum of a variable whose upper bound's is divisor
// (base^count - 1) is an exact integer in a double.
bool exactSum(double divisor) {
  return divisor < 9007199254740992.0;  // 2^53
}

// The digit sum of a share of the range, for an exact divisor.
std::uint64_t digitSum(double share, double divisor) {
  return roundedSum(share * divisor);
}

// The digits of the variable's value: 0 to divisor read as the share of the
// range, least significant digit first into `digits`.
void writeDigits(double share, double divisor, int base, int count, int* digits) {
  if (exactSum(divisor)) {
    std::uint64_t sum = digitSum(share, divisor);
    const auto b = static_cast<std::uint64_t>(base);
    for (int j = 0; j < count; ++j) {
      digits[j] = static_cast<int>(sum % b);
      sum /= b;
    }
    return;
  }
  // Beyond a double's exact integers: the most significant digits of the
  // share, the rest 0.
  double rest = share;
  for (int j = count - 1; j >= 0; --j) {
    rest *= base;
    const double d = std::min(std::floor(rest), static_cast<double>(base - 1));
    digits[j] = static_cast<int>(d);
    rest -= d;
  }
}

// 10^precision as std::pow gives it, from a table for the usual precisions:
// encodeAll needs it for every variable it writes.
double powerOfTen(int precision) {
  static const std::array<double, 23> table = [] {
    std::array<double, 23> powers{};
    for (std::size_t k = 0; k < powers.size(); ++k) {
      powers[k] = std::pow(10.0, static_cast<double>(k));
    }
    return powers;
  }();
  if (precision >= 0 && precision < static_cast<int>(table.size())) {
    return table[static_cast<std::size_t>(precision)];
  }
  return std::pow(10.0, static_cast<double>(precision));
}

// Whether variable v of the representation takes the value: it has digits
// and the value is usable within its bounds.
bool writable(const Representacion& r, int v, double value) {
  return r.bitsVar[v] != 0 && usable(value, r.linf[v], r.lsup[v]);
}

// The share of variable v's range that a writable value takes, rounded to
// its precision.
double shareOf(const Representacion& r, int v, double value) {
  const double low = r.linf[v];
  const double high = r.lsup[v];
  const double scale = powerOfTen(r.precision[v]);
  const double rounded = std::isfinite(scale) ? roundedValue(value * scale) / scale : value;
  return std::clamp((rounded - low) / (high - low), 0.0, 1.0);
}

// The plain digits of a writable value of variable v: rounded to its
// precision, then to the nearest digit sum.
void plainDigits(const Representacion& r, int v, double value, int* digits) {
  writeDigits(shareOf(r, v, value), r.digitSumLimit(v), r.base, r.bitsVar[v], digits);
}

// A variable's plain binary digits made its reflected Gray code, in place:
// most significant first, g[k-1] = b[k-1] and g[j] = b[j] XOR b[j+1].
void grayOfVariable(int* digits, int count) {
  for (int j = 0; j + 1 < count; ++j) {
    digits[j] ^= digits[j + 1];
  }
}

// Whether every variable's digits hold its value alone, whatever the digits
// of the others: all but base 2 under the whole-chromosome Gray code.
bool variablesApart(const Representacion& r) {
  return r.base != 2 || r.modoGray == GrayMode::perVariable;
}

// A chromosome's variables, for a representation whose variables lie apart,
// read and written one at a time, rising: a value is decoded when asked for,
// and written back when it changed. Counts the digits that changed.
class VariableDigits {
 public:
  // starts: the walk over the variables, which the chromosomes of one
  // crossing share.
  VariableDigits(const Representacion& r, int* cromosoma, VariableStarts& starts)
      : r_(r), cromosoma_(cromosoma), starts_(starts) {}

  double get(int v) {
    start_ = starts_.at(v);
    value_ = r_.decodeAt(v, start_, cromosoma_);
    return value_;
  }

  // After get(v): writes value when it differs from the value read.
  void set(int v, double value) {
    const int count = r_.bitsVar[v];
    if (value == value_ || count < 0 || !writable(r_, v, value)) {
      return;  // as encodeAll, which writes nothing for a negative count
    }
    int* written = cromosoma_ + start_;
    if (r_.base == 2 && count <= 53) {
      // The digit sum's bits, in the variable's reflected Gray code
      // (grayOfVariable on a word); the divisor 2^count - 1, which
      // digitSumLimit gives exactly for these counts.
      const auto divisor = static_cast<double>(digitWords::lowBits(count));
      const std::uint64_t sum = digitSum(shareOf(r_, v, value), divisor);
      changed_ += digitWords::writeBits(sum ^ (sum >> 1), count, written);
      return;
    }
    thread_local std::vector<int> digits;
    digits.resize(static_cast<std::size_t>(count));
    plainDigits(r_, v, value, digits.data());
    if (r_.base == 2) {
      grayOfVariable(digits.data(), count);
    }
    for (int j = 0; j < count; ++j) {
      changed_ += written[j] != digits[static_cast<std::size_t>(j)] ? 1 : 0;
      written[j] = digits[static_cast<std::size_t>(j)];
    }
  }

  // Whether variable v has the same digits in the other chromosome, and
  // so the same value; v rising from call to call, as get's.
  bool sameDigits(const VariableDigits& other, int v) const {
    const int start = starts_.at(v);
    return microag::sameDigits(cromosoma_ + start, other.cromosoma_ + start, r_.bitsVar[v]);
  }

  int changed() const { return changed_; }

 private:
  const Representacion& r_;
  int* cromosoma_;
  VariableStarts& starts_;
  int start_ = 0;       // the first digit of the variable last read
  double value_ = 0.0;  // the value last read
  int changed_ = 0;
};

// A chromosome's values, all decoded, for a representation whose variables
// do not lie apart; written back by writeBack.
struct DecodedValues {
  DecodedValues(const Representacion& r, const int* cromosoma, std::vector<double>& values,
                std::vector<double>& before)
      : array{nullptr} {
    const auto n = static_cast<std::size_t>(r.ngenes);
    values.resize(n);
    r.decodeAll(cromosoma, values.data());
    before = values;
    array.x = values.data();
  }
  ArrayValues array;
};

// Writes back the values of `after` that differ from `before` (which `after`
// loses); returns the digits changed.
int writeBack(const Representacion& r, const std::vector<double>& before,
              std::vector<double>& after, int* cromosoma) {
  for (std::size_t v = 0; v < after.size(); ++v) {
    if (after[v] == before[v]) {
      after[v] = std::numeric_limits<double>::quiet_NaN();
    }
  }
  return encodeAll(r, after.data(), cromosoma);
}

}  // namespace

void simulatedBinaryCrossover(double* a, double* b, const double* linf, const double* lsup, int n,
                              double eta) {
  ArrayValues first{a};
  ArrayValues second{b};
  crossEach(first, second, linf, lsup, n, eta);
}

int polynomialMutation(double* x, const double* linf, const double* lsup, int n, float p,
                       double eta) {
  ArrayValues values{x};
  return mutateEach(values, linf, lsup, n, p, eta);
}

int simulatedBinaryCrossover(const Representacion& r, int* a, int* b, double eta) {
  if (variablesApart(r)) {
    VariableStarts starts(r);
    VariableDigits first(r, a, starts);
    VariableDigits second(r, b, starts);
    crossEach(first, second, r.linf, r.variationUpperBounds(), r.ngenes, eta);
    return first.changed() + second.changed();
  }
  thread_local std::vector<double> firstValues, firstBefore, secondValues, secondBefore;
  DecodedValues first(r, a, firstValues, firstBefore);
  DecodedValues second(r, b, secondValues, secondBefore);
  crossEach(first.array, second.array, r.linf, r.variationUpperBounds(), r.ngenes, eta);
  return writeBack(r, firstBefore, firstValues, a) + writeBack(r, secondBefore, secondValues, b);
}

int polynomialMutation(const Representacion& r, int* cromosoma, float p, double eta) {
  if (variablesApart(r)) {
    VariableStarts starts(r);
    VariableDigits values(r, cromosoma, starts);
    mutateEach(values, r.linf, r.variationUpperBounds(), r.ngenes, p, eta);
    return values.changed();
  }
  thread_local std::vector<double> values, before;
  DecodedValues decoded(r, cromosoma, values, before);
  mutateEach(decoded.array, r.linf, r.variationUpperBounds(), r.ngenes, p, eta);
  return writeBack(r, before, values, cromosoma);
}

int encodeAll(const Representacion& r, const double* values, int* cromosoma) {
  const auto nBits = static_cast<std::size_t>(r.nBits);
  const bool wholeGray = r.base == 2 && r.modoGray != GrayMode::perVariable;
  // The plain digits of every variable: a kept variable's as the chromosome
  // gives them (its binary digits under the whole-chromosome Gray code, which
  // a change before it would otherwise move), the others from their values.
  // Scratch kept between calls: this runs for every child that polynomial
  // mutation or SBX changes.
  thread_local std::vector<int> plain;
  thread_local std::vector<char> kept;
  thread_local std::vector<int> coded;
  plain.assign(cromosoma, cromosoma + nBits);
  if (wholeGray) {
    for (std::size_t i = 0; i < nBits; ++i) {
      const int gray = cromosoma[i] == 1 ? 1 : 0;
      plain[i] = i == 0 ? gray : plain[i - 1] ^ gray;
    }
  }
  kept.assign(static_cast<std::size_t>(r.ngenes), 0);
  int start = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    if (writable(r, v, values[v])) {
      plainDigits(r, v, values[v], plain.data() + start);
    } else {
      kept[static_cast<std::size_t>(v)] = 1;
    }
    start += r.bitsVar[v];
  }
  // The digits to write: the Gray code of the plain digits where base 2 has
  // one, over the whole chromosome (lowest position first: g[0] = b[0], g[i] =
  // b[i] XOR b[i-1]) or per variable (grayOfVariable; a kept variable's
  // digits stay).
  coded = plain;
  if (wholeGray) {
    for (std::size_t i = 1; i < nBits; ++i) {
      coded[i] = plain[i] ^ plain[i - 1];
    }
  } else if (r.base == 2) {
    start = 0;
    for (int v = 0; v < r.ngenes; ++v) {
      if (kept[static_cast<std::size_t>(v)] == 0) {
        grayOfVariable(coded.data() + start, r.bitsVar[v]);
      }
      start += r.bitsVar[v];
    }
  }
  int changed = 0;
  for (std::size_t i = 0; i < nBits; ++i) {
    changed += cromosoma[i] != coded[i] ? 1 : 0;
    cromosoma[i] = coded[i];
  }
  return changed;
}

}  // namespace microag
