// Tests of the subtractive generator: the stream that a seed gives, the order
// in which the lag table is handed out and refreshed, and the integer,
// Bernoulli, real and normal draws built on the uniform draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <microag/random/random.hpp>
#include "random/refresh.hpp"
#include "random/trials.hpp"
#include "support/generator_state.hpp"

namespace {

void randSeed(float seed) {
  Rseed = seed;
  randomize();
}

// Makes the next randomperc() hand out the given table value (jrand must lie
// below 54, as it does right after seeding).
void setNext(double value) {
  oldrand[jrand + 1] = value;
}

const float firstOfMiddle[] = {0.737237334f, 0.240862176f, 0.615054071f, 0.388438374f,
                               0.0687394366f};

}  // namespace

TEST(RandomPerc, SeedHalfGivesTheKnownStream) {
  randSeed(0.5f);
  for (const float expected : firstOfMiddle) {
    EXPECT_EQ(randomperc(), expected);
  }
  for (int i = 6; i < 3000; ++i) {
    randomperc();
  }
  EXPECT_EQ(randomperc(), 0.14986673f);
}

TEST(RandomPerc, SeedingAgainRestartsTheStream) {
  randSeed(0.5f);
  for (int i = 0; i < 100; ++i) {
    randomperc();
  }
  randSeed(0.5f);
  EXPECT_EQ(randomperc(), firstOfMiddle[0]);
}

TEST(RandomPerc, HandsOutEntriesOneTo54ThenEntryOneOfTheRefreshedTable) {
  randSeed(0.5f);
  EXPECT_EQ(jrand, 0);
  const std::array<double, 55> table = saveGenerator().table;
  for (int i = 1; i <= 54; ++i) {
    EXPECT_EQ(randomperc(), static_cast<float>(table[i])) << "draw " << i;
  }
  // Entry 1 of the refreshed table is entry 1 minus entry 32, modulo 1.
  double refreshed = table[1] - table[32];
  if (refreshed < 0.0) {
    refreshed += 1.0;
  }
  EXPECT_EQ(randomperc(), static_cast<float>(refreshed));
  EXPECT_EQ(jrand, 1);
}

TEST(RandomPerc, RoundsTheTableValueToTheNearestFloat) {
  struct Case {
    double table;
    float expected;
  };
  const Case testCases[] = {
      {1.0 - std::ldexp(1.0, -25), 1.0f},  // halfway: ties to even
      {1.0 - std::ldexp(1.0, -26), 1.0f},
      {1.0 - std::ldexp(1.0, -24), 1.0f - std::ldexp(1.0f, -24)},
      {0.1, 0.1f},
  };
  for (const Case& testCase : testCases) {
    randSeed(0.5f);
    setNext(testCase.table);
    EXPECT_EQ(randomperc(), testCase.expected) << testCase.table;
  }
}

TEST(RandomPerc, SeedOneGivesDrawsWithinTheUnitInterval) {
  randSeed(1.0f);
  EXPECT_NE(randomperc(), firstOfMiddle[0]);
  for (int i = 0; i < 100000; ++i) {
    const float r = randomperc();
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 1.0f);
  }
}

TEST(Rnd, FirstDrawsFromSeedHalf) {
  struct Case {
    int low;
    int high;
    int expectedValues[5];
  };
  const Case testCases[] = {{0, 9, {7, 2, 6, 3, 0}}, {0, 1, {1, 0, 1, 0, 0}}};
  for (const Case& testCase : testCases) {
    randSeed(0.5f);
    for (const int expected : testCase.expectedValues) {
      EXPECT_EQ(rnd(testCase.low, testCase.high), expected)
          << testCase.low << ".." << testCase.high;
    }
  }
}

TEST(Rnd, RangeWithoutWidthReturnsTheLowerEndAndDrawsNothing) {
  randSeed(0.5f);
  EXPECT_EQ(rnd(5, 5), 5);
  EXPECT_EQ(rnd(7, 3), 7);
  EXPECT_EQ(randomperc(), firstOfMiddle[0]);
}

TEST(Rnd, ScalesTheDrawInDoublePrecision) {
  struct Case {
    double table;
    int low;
    int high;
    int expected;
  };
  // A product formed in float would round up to the next integer in the
  // first two cases; a draw of 1.0 gives the upper end, not one past it.
  const Case testCases[] = {
      {0.7f, 0, 9, 6}, {0.833333313f, 0, 5, 4}, {1.0, 0, 9, 9}, {1.0, -3, 4, 4}, {0.0, -3, 4, -3},
  };
  for (const Case& testCase : testCases) {
    randSeed(0.5f);
    setNext(testCase.table);
    EXPECT_EQ(rnd(testCase.low, testCase.high), testCase.expected)
        << testCase.table << " over " << testCase.low << ".." << testCase.high;
  }
}

TEST(Flip, SucceedsWhenTheDrawDoesNotExceedTheProbability) {
  struct Case {
    double table;
    float p;
    int expected;
  };
  const Case testCases[] = {
      {0.25, 0.25f, 1}, {0.25, std::nextafter(0.25f, 0.0f), 0}, {0.7f, 0.7f, 1}, {1.0, 1.0f, 1},
      {0.0, 0.0f, 1},   {std::ldexp(1.0, -40), 0.0f, 0},
  };
  for (const Case& testCase : testCases) {
    randSeed(0.5f);
    setNext(testCase.table);
    EXPECT_EQ(flip(testCase.p), testCase.expected) << testCase.table << " against " << testCase.p;
  }
}

// failedTrials(p, n) against n calls of flip(p) from the same state: the
// same count and the same next draw, across table refills; the rounding of
// the draw to float decides as in flip.
TEST(FailedTrials, TakesTheDrawsOfTheFlipsItReplaces) {
  struct Case {
    float p;
    int howMany;
  };
  const Case testCases[] = {{0.02f, 500}, {0.3f, 50}, {1.0f, 10}, {0.0f, 200}, {0.5f, 0}};
  for (const Case& testCase : testCases) {
    SCOPED_TRACE(::testing::Message()
                 << "p " << testCase.p << ", " << testCase.howMany << " trials");
    randSeed(0.5f);
    for (int start = 0; start < 120; ++start) {
      double table[55];
      std::copy(oldrand, oldrand + 55, table);
      const int j = jrand;
      int expectedValues = 0;
      while (expectedValues < testCase.howMany && flip(testCase.p) == 0) {
        ++expectedValues;
      }
      const float next = randomperc();
      std::copy(table, table + 55, oldrand);
      jrand = j;
      ASSERT_EQ(microag::failedTrials(testCase.p, testCase.howMany), expectedValues)
          << "from " << start;
      ASSERT_EQ(randomperc(), next) << "from " << start;
    }
  }
  randSeed(0.5f);
  setNext(std::nextafter(0.25, 1.0));  // rounds to the float 0.25
  EXPECT_EQ(microag::failedTrials(0.25f, 3), 0);
}

// A value passes when its float does not exceed p: probed at p, at the
// midpoints with its neighbouring floats (which round to the even one) and a
// double on either side of each, for ordinary and extreme p.
TEST(FailedTrials, AValuePassesExactlyWhenItsFloatDoesNotExceedP) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float ps[] = {0.0f,
                      -0.0f,
                      std::numeric_limits<float>::denorm_min(),
                      -std::numeric_limits<float>::denorm_min(),
                      std::numeric_limits<float>::min(),
                      0.0196078f,
                      0.25f,
                      0.7f,
                      std::nextafter(1.0f, 0.0f),
                      1.0f,
                      -1.5f,
                      3e38f,
                      std::numeric_limits<float>::max(),
                      -std::numeric_limits<float>::max(),
                      inf,
                      -inf,
                      nan};
  const double dinf = std::numeric_limits<double>::infinity();
  for (const float p : ps) {
    std::vector<double> probes = {0.0, 1.0, 0.5, dinf, -dinf};
    const double centre = p;
    for (const float neighbour : {std::nextafter(p, inf), std::nextafter(p, -inf)}) {
      const double middle = (centre + static_cast<double>(neighbour)) / 2;
      for (const double x : {centre, middle}) {
        probes.insert(probes.end(), {x, std::nextafter(x, dinf), std::nextafter(x, -dinf)});
      }
    }
    probes.push_back(static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103);
    probes.push_back(-(static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103));
    for (const double x : probes) {
      randSeed(0.5f);
      setNext(x);
      const int expected = static_cast<float>(x) <= p ? 0 : 1;
      EXPECT_EQ(microag::failedTrials(p, 1), expected) << x << " against " << p;
    }
  }
}

// Every refresh path against the subtraction modulo 1 written out here, on
// the tables of several seeds and of several refreshes of each: the same
// doubles, and a passing bit exactly where a new entry is at most the
// threshold.
TEST(Refresh, EveryPathGivesTheTableOfTheSubtractionsModuloOne) {
  using microag::refresh::Path;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double thresholds[] = {0.0196078, 0.5, 0.0, 1.0, -1.0, nan};
  for (const float seed : {0.5f, 1.0f, 0.123f, 0.999f}) {
    randSeed(seed);
    for (int refresh = 0; refresh < 5; ++refresh) {
      const std::array<double, 55> before = saveGenerator().table;
      std::array<double, 55> expected = before;
      for (int j = 0; j < 55; ++j) {
        const double x = expected[j] - expected[j < 24 ? j + 31 : j - 24];
        expected[j] = x < 0.0 ? x + 1.0 : x;
      }
      for (const Path path : {Path::scalar, Path::sse2, Path::avx}) {
        if (!microag::refresh::available(path)) {
          continue;
        }
        for (const double threshold : thresholds) {
          std::copy(before.begin(), before.end(), oldrand);
          const std::uint64_t passing = microag::refresh::run(path, threshold);
          SCOPED_TRACE(::testing::Message()
                       << "seed " << seed << ", refresh " << refresh << ", path "
                       << static_cast<int>(path) << ", threshold " << threshold);
          for (int j = 0; j < 55; ++j) {
            ASSERT_EQ(oldrand[j], expected[j]) << "entry " << j;
            ASSERT_EQ((passing >> j & 1) == 1, expected[j] <= threshold) << "entry " << j;
          }
          ASSERT_EQ(passing >> 55, 0U);
        }
      }
      std::copy(before.begin(), before.end(), oldrand);
      advance_random();
      ASSERT_EQ(saveGenerator().table, expected);
    }
  }
}

// A run of trials whose successes draw (as a mutation draws the new digit)
// against flip calls with the same draws after each success, from many
// points of the table: the same successes and the same next draw, with few
// or many trials, and draws that reach the table's refresh.
TEST(Trials, ARunWithDrawsAfterEachSuccessTakesTheDrawsOfTheFlips) {
  struct Case {
    float p;
    int howMany;
    int drawsPerSuccess;
  };
  const Case testCases[] = {{0.0196078f, 42, 1}, {0.0196078f, 266, 2}, {0.1f, 300, 3},
                            {0.5f, 120, 0},      {0.3f, 200, 60},      {1.0f, 70, 1},
                            {0.0f, 100, 1},      {0.05f, 1, 1},        {0.2f, 0, 1}};
  for (const Case& testCase : testCases) {
    SCOPED_TRACE(::testing::Message() << "p " << testCase.p << ", " << testCase.howMany
                                      << " trials, " << testCase.drawsPerSuccess << " draws");
    randSeed(0.5f);
    for (int start = 0; start < 120; ++start) {
      const auto expected = nextDraws([&] {
        std::vector<int> successes;
        for (int trial = 0; trial < testCase.howMany; ++trial) {
          if (flip(testCase.p) == 1) {
            successes.push_back(trial);
            for (int d = 0; d < testCase.drawsPerSuccess; ++d) {
              randomperc();
            }
          }
        }
        return std::make_pair(successes, randomperc());
      });
      std::vector<int> successes;
      const int stopped = microag::trials::run(
          testCase.howMany, microag::FlipThreshold(testCase.p), [&](int trial) {
            successes.push_back(trial);
            for (int d = 0; d < testCase.drawsPerSuccess; ++d) {
              randomperc();
            }
            return true;
          });
      ASSERT_EQ(stopped, testCase.howMany) << "from " << start;
      ASSERT_EQ(successes, expected.first) << "from " << start;
      ASSERT_EQ(randomperc(), expected.second) << "from " << start;
    }
  }
}

TEST(Rndreal, MapsTheDrawOntoTheRange) {
  const double tables[] = {0.0, 0.5, 1.0};
  const double expectedValues[] = {2.0, 3.0, 4.0};
  for (int i = 0; i < 3; ++i) {
    randSeed(0.5f);
    setNext(tables[i]);
    EXPECT_EQ(rndreal(2.0f, 4.0f), expectedValues[i]);
  }
}

TEST(RandomNormalDeviate, PairDrawsRadiusThenAngleAndHandsOutCosineFirst) {
  const auto radio = [](float r) { return std::sqrt(-2.0 * std::log(static_cast<double>(r))); };
  const auto angle = [](float r) { return 6.2831853072 * static_cast<double>(r); };
  const float* u = firstOfMiddle;
  randSeed(0.5f);
  initrandomnormaldeviate();
  EXPECT_DOUBLE_EQ(randomnormaldeviate(), radio(u[0]) * std::cos(angle(u[1])));
  EXPECT_DOUBLE_EQ(randomnormaldeviate(), radio(u[0]) * std::sin(angle(u[1])));
  EXPECT_DOUBLE_EQ(randomnormaldeviate(), radio(u[2]) * std::cos(angle(u[3])));
  EXPECT_DOUBLE_EQ(randomnormaldeviate(), radio(u[2]) * std::sin(angle(u[3])));
  EXPECT_EQ(randomperc(), u[4]);
}

TEST(RandomNormalDeviate, NoiseScalesAndShiftsTheDeviate) {
  randSeed(0.5f);
  initrandomnormaldeviate();
  const double deviated = randomnormaldeviate();
  randSeed(0.5f);
  initrandomnormaldeviate();
  EXPECT_DOUBLE_EQ(noise(10.0, 2.0), deviated * 2.0 + 10.0);
}
