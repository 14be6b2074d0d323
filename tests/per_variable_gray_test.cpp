// Tests of the per-variable Gray decoding: a worked example, the values at
// the bounds, that one changed digit moves only its own variable and to a
// Gray neighbour, and that the whole-chromosome step stays the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include "support/allocation_counter.hpp"
#include "support/standard_output.hpp"

namespace {

using microag::GrayMode;

// A layout of the given variables, its summary captured, decoding per
// variable.
struct Layout {
  Layout(std::vector<double> linf_, std::vector<double> lsup_, std::vector<int> precision_)
      : linf(std::move(linf_)), lsup(std::move(lsup_)), precision(std::move(precision_)) {
    const CaptureOutput capture;
    r = std::make_unique<Representacion>(2, static_cast<int>(linf.size()), linf.data(), lsup.data(),
                                         precision.data(), 0);
    r->modoGray = GrayMode::perVariable;
  }
  std::vector<double> linf, lsup;
  std::vector<int> precision;
  std::unique_ptr<Representacion> r;
};

// The chromosome of the given length whose digits are the binary digits of
// `bits`, position 0 the lowest.
std::vector<int> chromosomeOf(unsigned bits, int length) {
  std::vector<int> c(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    c[static_cast<std::size_t>(i)] = static_cast<int>((bits >> i) & 1U);
  }
  return c;
}

// The reflected Gray code of n, in the textbook form.
unsigned gray(unsigned n) {
  return n ^ (n >> 1);
}

}  // namespace

TEST(PerVariableGray, ThreeDigitsReadFromTheMostSignificantDigitDown) {
  // [0, 7] at precision 0 gets 3 digits and decodes to the integer S itself.
  const Layout layer({0.0}, {7.0}, {0});
  ASSERT_EQ(layer.r->nBits, 3);
  // Positions 0, 1, 2 (position 2 the most significant): the codes of 0 to 7
  // in order, each one digit away from the one before.
  const std::vector<std::vector<int>> codes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                               {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}};
  for (std::size_t value = 0; value < codes.size(); ++value) {
    EXPECT_EQ(layer.r->decodifica(0, codes[value].data()), static_cast<double>(value))
        << "code " << value;
  }
}

TEST(PerVariableGray, AllZerosAndTheTopDigitAloneGiveTheBounds) {
  // 17 digits over [-5, 5]: the largest digit sum 2^17 - 1 is the code with
  // only the most significant digit set.
  const Layout layer({-5.0, 0.05}, {5.0, 0.15}, {4, 2});
  ASSERT_EQ(layer.r->bitsVar[0], 17);
  ASSERT_EQ(layer.r->bitsVar[1], 4);
  std::vector<int> c(static_cast<std::size_t>(layer.r->nBits), 0);
  EXPECT_EQ(layer.r->decodifica(0, c.data()), -5.0);
  EXPECT_EQ(layer.r->decodifica(1, c.data()), 0.05);
  c[16] = 1;
  c[20] = 1;
  EXPECT_EQ(layer.r->decodifica(0, c.data()), 5.0);
  EXPECT_EQ(layer.r->decodifica(1, c.data()), 0.15);
  // The first position is the least significant digit: one step above the
  // lower bound, whatever the other variable holds.
  std::fill(c.begin(), c.end(), 0);
  c[0] = 1;
  c[17] = 1;
  EXPECT_DOUBLE_EQ(layer.r->decodifica(0, c.data()), -5.0 + 10.0 / 131071.0);
  EXPECT_DOUBLE_EQ(layer.r->decodifica(1, c.data()), 0.05 + 0.1 / 15.0);
}

TEST(PerVariableGray, OneChangedDigitMovesOnlyItsVariableToAGrayNeighbour) {
  // Two variables of 3 and 4 digits over [0, 2^k - 1]: every chromosome, every
  // digit changed.
  const Layout layer({0.0, 0.0}, {7.0, 15.0}, {0, 0});
  ASSERT_EQ(layer.r->bitsVar[0], 3);
  ASSERT_EQ(layer.r->bitsVar[1], 4);
  const int n = layer.r->nBits;
  for (unsigned bits = 0; bits < (1U << n); ++bits) {
    const std::vector<int> c = chromosomeOf(bits, n);
    double before[2];
    layer.r->decodeAll(c.data(), before);
    for (int i = 0; i < n; ++i) {
      std::vector<int> changed = c;
      changed[static_cast<std::size_t>(i)] = 1 - changed[static_cast<std::size_t>(i)];
      double after[2];
      layer.r->decodeAll(changed.data(), after);
      const int own = i < 3 ? 0 : 1;
      const int digit = i < 3 ? i : i - 3;
      EXPECT_EQ(after[1 - own], before[1 - own]) << "chromosome " << bits << ", digit " << i;
      const auto s = static_cast<unsigned>(before[own]);
      const auto t = static_cast<unsigned>(after[own]);
      EXPECT_EQ(gray(s) ^ gray(t), 1U << digit) << "chromosome " << bits << ", digit " << i;
    }
  }
}

TEST(PerVariableGray, DecodeAllAgreesAndAllocatesNothing) {
  const Layout layer({-5.0, 0.0, 0.05}, {5.0, 1.0, 0.15}, {3, 4, 2});
  const std::vector<int> c = chromosomeOf(0x5a3c9e1bU, layer.r->nBits);
  double allOnes[3];
  EXPECT_EQ(countAllocations([&] { layer.r->decodeAll(c.data(), allOnes); }), 0);
  for (int v = 0; v < 3; ++v) {
    double one = 0.0;
    EXPECT_EQ(countAllocations([&] { one = layer.r->decodifica(v, c.data()); }), 0);
    EXPECT_EQ(allOnes[v], one) << "variable " << v;
  }
}

TEST(PerVariableGray, TheWholeChromosomeStepStaysTheDefault) {
  // One 1 at position 0 moves every variable to its upper bound with the
  // whole-chromosome step; per variable it moves only the first, one step.
  Layout layer({0.05, 0.0707107}, {0.15, 0.15}, {2, 2});
  std::vector<int> c(static_cast<std::size_t>(layer.r->nBits), 0);
  c[0] = 1;
  EXPECT_DOUBLE_EQ(layer.r->decodifica(0, c.data()), 0.05 + 0.1 / 15.0);
  EXPECT_EQ(layer.r->decodifica(1, c.data()), 0.0707107);
  {
    const CaptureOutput capture;
    const Representacion defaultOne(2, 2, layer.linf.data(), layer.lsup.data(),
                                    layer.precision.data(), 0);
    EXPECT_EQ(defaultOne.modoGray, GrayMode::cromosoma);
    EXPECT_EQ(defaultOne.decodifica(0, c.data()), 0.15);
    EXPECT_EQ(defaultOne.decodifica(1, c.data()), 0.15);
  }
}

TEST(PerVariableGray, OtherBasesReadTheirDigitsAsTheyAre) {
  const std::vector<double> linf = {0.0};
  const std::vector<double> lsup = {26.0};
  const std::vector<int> precision = {0};
  const CaptureOutput capture;
  Representacion r(3, 1, linf.data(), lsup.data(), precision.data(), 0);
  r.modoGray = GrayMode::perVariable;
  const int c[] = {2, 1, 0};  // 2 + 1 * 3
  EXPECT_DOUBLE_EQ(r.decodifica(0, c), 5.0);
}
