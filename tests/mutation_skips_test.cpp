// Mutation by skips: the law of the gaps between mutated digits, the draws a
// mutation takes in order, and the engine's switch, off unless asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include <microag/encoding/report_stream.hpp>
#include <microag/random/random.hpp>
#include "encoding/mutation_skips.hpp"
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"

namespace {

using microag::MutationGap;

// Rseed has to be set before randomize(), which starts the generator from it. Every test that
// draws begins here, so its draws, and with them its result, repeat from run to run.
void randSeed(float seed) {
  Rseed = seed;
  randomize();
}

TEST(MutationGap, TheGapsAreGeometricWithMeanOneLessPOverP) {
  randSeed(0.3f);
  for (const float p : {0.0024f, 0.02f, 0.1f, 0.5f, 0.9f}) {
    const MutationGap gap(p);
    constexpr int draws = 200000;
    double sum = 0.0;
    double zeros = 0.0;
    for (int i = 0; i < draws; ++i) {
      // The limit is far above the gaps expected (the smallest p here has a mean near 416), so
      // cutting at the limit doesn't bend the mean.
      const int k = gap.next(1 << 30);
      sum += k;
      zeros += k == 0 ? 1 : 0;
    }
    const double q = 1.0 - static_cast<double>(p);
    const double mean = q / p;
    // A geometric gap has variance q / p², divided here by the number of draws. For p = 0.5 that
    // is sqrt(2 / 200000), about 0.0032, so the mean of 1 may be off by about 0.016.
    const double standardError = std::sqrt(q / (static_cast<double>(p) * p) / draws);
    EXPECT_NEAR(sum / draws, mean, 5 * standardError) << "p " << p;
    // A gap of 0 means that the very next digit mutates, which has probability p. The tolerance is
    // five binomial standard deviations.
    EXPECT_NEAR(zeros / draws, p, 5 * std::sqrt(p * q / draws)) << "p " << p;
  }
}

TEST(MutationGap, EndsAndLimitsTakeNoDrawOrStopAtTheLimit) {
  randSeed(0.7f);
  const GeneratorState before = saveGenerator();
  // With p at 0, below 0 or NaN no digit mutates, so the gap is the whole limit; with p = 1 it is
  // 0. A limit of 0 leaves one possible answer even at p = 0.5. None of these may move the
  // generator, which the last line checks.
  EXPECT_EQ(MutationGap(0.0f).next(42), 42);
  EXPECT_EQ(MutationGap(-1.0f).next(42), 42);
  EXPECT_EQ(MutationGap(std::nanf("")).next(42), 42);
  EXPECT_EQ(MutationGap(1.0f).next(42), 0);
  EXPECT_EQ(MutationGap(0.5f).next(0), 0);
  EXPECT_TRUE(saveGenerator() == before) << "a gap that is known drew";
}

Representacion silentRepresentation(int base, int variables) {
  const std::vector<double> linf(static_cast<std::size_t>(variables), 0.0);
  const std::vector<double> lsup(static_cast<std::size_t>(variables), 1.0);
  const std::vector<int> precision(static_cast<std::size_t>(variables), 4);
  // A named object, so that it lives through the construction in the return statement; a temporary
  // would be gone before it.
  const microag::ReportDestination silenced(nullptr);
  return Representacion(base, variables, linf.data(), lsup.data(), precision.data(), 0);
}

TEST(MutationBySkips, EachMutatedDigitTakesItsGapThenItsNewDigit) {
  for (const int base : {2, 3}) {
    Representacion r = silentRepresentation(base, 10);  // 140 digits in base 2, 90 in base 3
    r.mutationBySkips = true;
    randSeed(0.4f);
    std::vector<int> c(static_cast<std::size_t>(r.nBits));
    for (int& d : c) {
      d = rnd(0, base - 1);
    }
    for (const float p : {0.01f, 0.2f, 1.0f}) {
      for (int round = 0; round < 20; ++round) {
        // The same draws by hand: a gap, the new digit drawn until it
        // differs, the next gap from the digit after.
        const std::vector<int> expected = nextDraws([&] {
          std::vector<int> e = c;
          const double logKeep = std::log1p(-static_cast<double>(p));
          for (int i = 0; i < r.nBits; ++i) {
            // At p = 1 the gap is known to be 0 and takes no draw, so logKeep, minus infinity
            // there, goes unused.
            if (p < 1.0f) {
              const double u = randomperc();
              // With p = 0.2 and u = 0.5 this is floor(-0.693 / -0.223) = 3: three digits are kept
              // and the fourth mutates.
              const double gap = std::floor(std::log(u) / logKeep);
              // Compared as a double before the cast to int. A u of 0 gives an infinite gap, which
              // ends the walk here instead of reaching the cast.
              if (!(gap < r.nBits - i)) {
                break;
              }
              i += static_cast<int>(gap);
            }
            int digit = rnd(0, base - 1);
            while (digit == e[static_cast<std::size_t>(i)]) {
              digit = rnd(0, base - 1);
            }
            e[static_cast<std::size_t>(i)] = digit;
          }
          return e;
        });
        // A mutated digit always differs from the old one, so counting differences gives the
        // number of mutations that muta must return.
        int differ = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
          differ += c[i] != expected[i] ? 1 : 0;
        }
        // Runs on a copy, because c must keep its digits for the call that is checked.
        const float next = nextDraws([&] {
          std::vector<int> copy = c;
          r.muta(copy.data(), p);
          return randomperc();
        });
        EXPECT_EQ(r.muta(c.data(), p), differ) << "base " << base << ", p " << p;
        EXPECT_EQ(c, expected) << "base " << base << ", p " << p;
        EXPECT_EQ(randomperc(), next);
      }
    }
  }
}

TEST(MutationBySkips, TheEngineTakesTheSwitchFromItsConfigurationOnlyWhenAsked) {
  TemporaryDirectory dir;
  const microag::ReportDestination silenced(nullptr);
  microag::Configuration c = testConfiguration();
  EXPECT_FALSE(c.mutationBySkips);
  EXPECT_FALSE(populatedEngine(c, dir.file("a.txt"))->mutationBySkips);
  EXPECT_FALSE(microag::builtInConfiguration().mutationBySkips);
  c.mutationBySkips = true;
  EXPECT_TRUE(populatedEngine(c, dir.file("b.txt"))->mutationBySkips);
}

TEST(MutationBySkips, MutatesAsManyDigitsAsTheTrialsOnAverage) {
  Representacion r = silentRepresentation(2, 30);  // ZDT1's 420 digits
  const float p = 1.0f / 420.0f;
  randSeed(0.9f);
  std::vector<int> c(static_cast<std::size_t>(r.nBits), 0);
  for (const bool skips : {false, true}) {
    r.mutationBySkips = skips;
    long changed = 0;
    constexpr int chromosomes = 40000;
    for (int i = 0; i < chromosomes; ++i) {
      // The chromosome is carried on from call to call. That does no harm to the count, as a
      // mutation changes its digit whatever it held.
      changed += r.muta(c.data(), p);
    }
    // 40,000 on average, a standard deviation of 200.
    EXPECT_NEAR(static_cast<double>(changed), chromosomes * 420.0 * p, 1000.0) << skips;
  }
}

}  // namespace
