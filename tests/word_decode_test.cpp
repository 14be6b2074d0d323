// The decoding of base-2 digits by words against the digit-by-digit decoding
// it replaced, kept here as the reference: the same double, bit for bit, for
// both Gray modes, variables of 1 to 64 digits, digits other than 0 and 1,
// and base 3 beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include "support/standard_output.hpp"

namespace {

// ---- The reference: decoding one int per digit, as it was.

int nextBinary(int previous, int gray) {
  const int complement = previous == 1 ? 0 : 1;
  const int change = gray == 1 ? 1 : 0;
  return previous + change * (complement - previous);
}

template <typename Sum>
Sum weightedSum(const int* c, int start, int digits, int base, int& binary) {
  Sum sum = 0;
  Sum weight = 1;
  for (int i = start; i < start + digits; ++i) {
    int digit = c[i];
    if (base == 2) {
      binary = i == 0 ? c[0] : nextBinary(binary, c[i]);
      digit = binary;
    }
    sum += digit * weight;
    weight *= base;
  }
  return sum;
}

std::uint64_t binarySum(const int* c, int start, int digits, int& binary) {
  if (digits <= 0) {
    return 0;
  }
  int b = start == 0 ? 0 : binary;
  std::uint64_t sum = 0;
  for (int j = 0; j < digits; ++j) {
    b ^= c[start + j] == 1 ? 1 : 0;
    sum |= static_cast<std::uint64_t>(b) << j;
  }
  binary = b;
  return sum;
}

double variableValue(const Representacion& r, const int* c, int start, int v, int& binary) {
  const int digits = r.bitsVar[v];
  const int base = r.base;
  const double divisor = std::pow(static_cast<double>(base), static_cast<double>(digits)) - 1;
  constexpr std::uint64_t limit = std::uint64_t{1} << 53;
  bool integerSum = true;
  std::uint64_t power = 1;
  for (int j = 0; j < digits && integerSum; ++j) {
    integerSum = power <= limit / static_cast<std::uint64_t>(base);
    power *= static_cast<std::uint64_t>(base);
  }
  const int first = start == 0 ? c[0] : binary;
  double sum = 0.0;
  if (!integerSum) {
    sum = weightedSum<double>(c, start, digits, base, binary);
  } else if (base == 2 && (first == 0 || first == 1)) {
    sum = static_cast<double>(binarySum(c, start, digits, binary));
  } else {
    sum = static_cast<double>(weightedSum<std::uint64_t>(c, start, digits, base, binary));
  }
  return r.linf[v] + ((r.lsup[v] - r.linf[v]) * sum) / divisor;
}

double perVariableValue(const Representacion& r, int v, int start, const int* c) {
  const int digits = r.bitsVar[v];
  int binary = 0;
  double sum = 0.0;
  for (int j = digits - 1; j >= 0; --j) {
    binary ^= c[start + j] == 1 ? 1 : 0;
    sum = 2.0 * sum + binary;
  }
  return r.linf[v] + ((r.lsup[v] - r.linf[v]) * sum) / (std::ldexp(1.0, digits) - 1.0);
}

int startOf(const Representacion& r, int v) {
  int start = 0;
  for (int k = 0; k < v; ++k) {
    start += r.bitsVar[k];
  }
  return start;
}

double referenceDecodifica(const Representacion& r, int v, const int* c) {
  const int start = startOf(r, v);
  if (r.base == 2 && r.modoGray == microag::GrayMode::perVariable) {
    return perVariableValue(r, v, start, c);
  }
  int binary = 0;
  if (r.base == 2) {
    for (int i = 0; i < start; ++i) {
      binary = i == 0 ? c[0] : nextBinary(binary, c[i]);
    }
  }
  return variableValue(r, c, start, v, binary);
}

std::vector<double> referenceDecodeAll(const Representacion& r, const int* c) {
  std::vector<double> values;
  int binary = 0;
  for (int v = 0; v < r.ngenes; ++v) {
    const int start = startOf(r, v);
    values.push_back(r.base == 2 && r.modoGray == microag::GrayMode::perVariable
                         ? perVariableValue(r, v, start, c)
                         : variableValue(r, c, start, v, binary));
  }
  return values;
}

// ---- The cases.

std::uint64_t bitsOf(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// Variables of the given digit counts in base 2 (precision 0, a range of
// 2^k / 1.5 needs k digits), with varied bounds.
struct Layout {
  std::vector<double> linf;
  std::vector<double> lsup;
  std::vector<int> precision;
};

Layout layoutOf(const std::vector<int>& digits) {
  Layout l;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const double low = -3.0 * static_cast<double>(i) + 0.1;
    l.linf.push_back(low);
    l.lsup.push_back(low + std::ldexp(1.0, digits[i]) / 1.5);
    l.precision.push_back(0);
  }
  return l;
}

// Chromosomes of digits 0 and 1, some with a few other values
// and some with one at the first digit, which the whole-chromosome step
// carries as it is until the next digit 1.
std::vector<int> chromosome(std::mt19937& g, int nBits, int kind) {
  std::vector<int> c(static_cast<std::size_t>(nBits));
  std::bernoulli_distribution half(0.5);
  for (int& d : c) {
    d = half(g) ? 1 : 0;
  }
  // 257, 65537 and -65535 are 1 in their low byte or half: a gathering that
  // cut the ints down rather than saturating them would read them as 1.
  const int others[] = {2, -1, 7, 257, 65537, -65535};
  if (kind == 1) {
    for (int k = 0; k < 6; ++k) {
      c[std::uniform_int_distribution<std::size_t>(0, c.size() - 1)(g)] = others[k];
    }
  } else if (kind == 2) {
    c[0] = others[g() % 3];
    // No digit 1 for a while after it, so that it reaches a variable.
    const std::size_t quiet = std::uniform_int_distribution<std::size_t>(0, c.size())(g);
    for (std::size_t i = 1; i < quiet; ++i) {
      c[i] = 0;
    }
  }
  return c;
}

void expectSameDecoding(const Representacion& r, std::mt19937& g, int chromosomes) {
  for (int t = 0; t < chromosomes; ++t) {
    const std::vector<int> c = chromosome(g, r.nBits, t % 3);
    const std::vector<double> expected = referenceDecodeAll(r, c.data());
    std::vector<double> all(static_cast<std::size_t>(r.ngenes));
    r.decodeAll(c.data(), all.data());
    for (int v = 0; v < r.ngenes; ++v) {
      const auto i = static_cast<std::size_t>(v);
      ASSERT_EQ(bitsOf(referenceDecodifica(r, v, c.data())), bitsOf(expected[i]));
      ASSERT_EQ(bitsOf(r.decodifica(v, c.data())), bitsOf(expected[i]))
          << "decodifica, variable " << v << " of " << r.bitsVar[v] << " digits, chromosome " << t;
      ASSERT_EQ(bitsOf(all[i]), bitsOf(expected[i]))
          << "decodeAll, variable " << v << " of " << r.bitsVar[v] << " digits, chromosome " << t;
    }
  }
}

Representacion build(int base, const Layout& l) {
  CaptureOutput capture;
  return Representacion(base, static_cast<int>(l.linf.size()), l.linf.data(), l.lsup.data(),
                        l.precision.data(), 0);
}

const microag::GrayMode kModes[] = {microag::GrayMode::cromosoma, microag::GrayMode::perVariable};

TEST(WordDecoding, EveryDigitCountFromOneToSixtyFourInBothGrayModes) {
  // Up to 53 digits every variable is read by words; a longer one sends
  // the whole-chromosome step back to the digit-by-digit reading.
  std::mt19937 g(7);
  for (const int longest : {53, 64}) {
    std::vector<int> digits;
    for (int k = 1; k <= longest; ++k) {
      digits.push_back(k);
    }
    std::shuffle(digits.begin(), digits.end(), g);
    Representacion r = build(2, layoutOf(digits));
    for (int v = 0; v < r.ngenes; ++v) {
      ASSERT_EQ(r.bitsVar[v], digits[static_cast<std::size_t>(v)]);
    }
    for (const microag::GrayMode mode : kModes) {
      r.modoGray = mode;
      expectSameDecoding(r, g, 60);
    }
  }
}

TEST(WordDecoding, ChromosomesAroundTheLongestHeldInline) {
  // Up to 4096 digits the chromosome's bits are held in the gatherer
  // itself; beyond, on the heap, decoded by words all the same (60,000
  // digits: 3,000 variables of 20).
  std::mt19937 g(5);
  for (const int nBits : {4095, 4096, 4097, 60000}) {
    std::vector<int> digits(static_cast<std::size_t>(nBits / 53), 53);
    digits.push_back(nBits % 53);
    Representacion r = build(2, layoutOf(digits));
    ASSERT_EQ(r.nBits, nBits);
    for (const microag::GrayMode mode : kModes) {
      r.modoGray = mode;
      expectSameDecoding(r, g, 6);
    }
  }
}

TEST(WordDecoding, RandomLayoutsInBothGrayModes) {
  std::mt19937 g(11);
  for (int layout = 0; layout < 40; ++layout) {
    std::vector<int> digits(1 + g() % 8);
    for (int& d : digits) {
      // Mostly the short variables of the catalogue, some up to 64 digits.
      d = layout % 2 == 0 ? 1 + static_cast<int>(g() % 20) : 1 + static_cast<int>(g() % 64);
    }
    Representacion r = build(2, layoutOf(digits));
    for (const microag::GrayMode mode : kModes) {
      r.modoGray = mode;
      expectSameDecoding(r, g, 30);
    }
  }
}

TEST(WordDecoding, LayoutsChangedAfterConstructionReadAsTheyAre) {
  // The members are public: a caller may change the layout that the
  // constructor laid out, and the decoding then follows the members.
  std::mt19937 g(13);
  const Layout l = layoutOf({5, 12, 9, 20, 3});
  const std::function<void(Representacion&)> changes[] = {
      [](Representacion& r) { std::swap(r.bitsVar[1], r.bitsVar[3]); },  // same length
      [](Representacion& r) { r.bitsVar[4] = 2, r.nBits -= 1; },
      [](Representacion& r) { r.ngenes = 3; },
      [](Representacion& r) { r.bitsVar[2] = 60, r.nBits += 51; },
      [](Representacion& r) { r.nBits += 7; },  // digits past the variables
  };
  for (const auto& change : changes) {
    for (const microag::GrayMode mode : kModes) {
      Representacion r = build(2, l);
      r.modoGray = mode;
      change(r);
      expectSameDecoding(r, g, 30);
    }
  }
}

TEST(WordDecoding, OtherBasesReadAsBefore) {
  // Base 3: the digit counts that the bounds give, in both modes (which
  // read base 3 alike).
  const Layout l = {{0.0, -2.0, 1.0, 0.0}, {1.0, 2.0, 1e6, 1e15}, {2, 4, 3, 10}};
  Representacion r = build(3, l);
  std::mt19937 g(3);
  for (const microag::GrayMode mode : kModes) {
    r.modoGray = mode;
    for (int t = 0; t < 50; ++t) {
      std::vector<int> c(static_cast<std::size_t>(r.nBits));
      for (int& d : c) {
        d = static_cast<int>(g() % 3);
      }
      const std::vector<double> expected = referenceDecodeAll(r, c.data());
      std::vector<double> all(static_cast<std::size_t>(r.ngenes));
      r.decodeAll(c.data(), all.data());
      for (int v = 0; v < r.ngenes; ++v) {
        const auto i = static_cast<std::size_t>(v);
        ASSERT_EQ(bitsOf(all[i]), bitsOf(expected[i]));
        ASSERT_EQ(bitsOf(r.decodifica(v, c.data())), bitsOf(expected[i]));
      }
    }
  }
}

}  // namespace
