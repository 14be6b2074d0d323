// Tests of the secondary generator on the C library's rand: how its first
// draw seeds rand, how it scales rand's values, and which value, sign and
// number of draws each Gaussian deviate takes. This program replaces rand and
// srand with a script: rand hands out the values a test queued and srand
// records its seeds, so every draw is one the test chose and every expected
// value is worked out from the generator's stated constants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include <microag/random/randEvolutiva.hpp>

namespace {

namespace script {
std::deque<int> values;       // what rand hands out next
int taken = 0;                // how many rand has handed out
std::vector<unsigned> seeds;  // the seeds given to srand, in order
}  // namespace script

}  // namespace

extern "C" int rand() noexcept {
  if (script::values.empty()) {
    // A deviate that keeps rejecting would loop for ever on any value.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "rand drawn beyond the script in %s\n",
                 test != nullptr ? test->name() : "no test");
    std::abort();
  }
  const int value = script::values.front();
  script::values.pop_front();
  ++script::taken;
  return value;
}

extern "C" void srand(unsigned seed) noexcept {
  script::seeds.push_back(seed);
}

namespace {

constexpr double kLargestRand = 2147483647.0;

// Queues the values for the coming draws.
void scriptWith(const std::vector<int>& values) {
  script::values.assign(values.begin(), values.end());
  script::taken = 0;
  script::seeds.clear();
}

// The rand value whose scaled draw is nearest to u; the largest below a
// limit and the smallest at or above it.
int u(double value) {
  return static_cast<int>(std::lround(value * kLargestRand));
}
int justBelow(double limit) {
  return static_cast<int>(std::floor(limit * kLargestRand));
}
int justAbove(double limit) {
  return justBelow(limit) + 1;
}

// The first draw's limits between the regions of the Gaussian deviate.
constexpr double kCentral = 0.919544406;  // below: the central region
constexpr double kInterior = 0.925852334;
constexpr double kMean = 0.949990709;
constexpr double kOuter = 0.965487131;  // from here on: the tail

}  // namespace

// Each case runs in a fresh process, where no draw has seeded rand yet.
TEST(RandReal2, FirstDrawOfTheProcessSeedsRandWithTheStoredSeed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int seed : {12345, 7, 0}) {
    EXPECT_EXIT(
        {
          scriptWith({1000, 2000});
          initrandom(seed);
          const bool first = randreal2() == 1000 / kLargestRand;
          const bool secondOne = randreal2() == 2000 / kLargestRand;
          const bool seeded = script::seeds == std::vector<unsigned>{static_cast<unsigned>(seed)};
          std::exit(first && secondOne && seeded ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << "seed " << seed;
  }
}

TEST(RandReal2, InitrandomAfterTheFirstDrawChangesNothing) {
  scriptWith({5, 6});
  randreal2();
  script::seeds.clear();
  initrandom(12345);
  EXPECT_EQ(randreal2(), 6 / kLargestRand);
  EXPECT_TRUE(script::seeds.empty());
}

TEST(RandReal2, DividesEachRandValueByTheLargestAndDrawsOnce) {
  const std::vector<int> values = {0, 1, 1073741824, 2147483646, 2147483647};
  scriptWith(values);
  for (const int value : values) {
    EXPECT_EQ(randreal2(), value / kLargestRand) << value;
  }
  EXPECT_EQ(script::taken, 5);
  scriptWith({0, 2147483647});
  EXPECT_EQ(randreal2(), 0.0);
  EXPECT_EQ(randreal2(), 1.0);
}

TEST(Randint, TruncatesTheScaledDrawOverTheWidth) {
  const struct {
    int lo;
    int hi;
    int value;
    int expected;
  } testCases[] = {
      {0, 9, 0, 0},
      {0, 9, u(0.05), 0},
      {0, 9, u(0.35), 3},
      {0, 9, justBelow(0.5), 4},
      {0, 9, u(0.95), 9},
      {0, 9, 2147483646, 9},
      // Only a draw of exactly 1.0 gives hi + 1.
      {0, 9, 2147483647, 10},
      {3, 3, 0, 3},
      {3, 3, 2147483646, 3},
      {3, 3, 2147483647, 4},
      {-4, 5, u(0.55), 1},
  };
  for (const auto& testCase : testCases) {
    scriptWith({testCase.value});
    EXPECT_EQ(randint(testCase.lo, testCase.hi), testCase.expected)
        << testCase.lo << ".." << testCase.hi << " from rand " << testCase.value;
    EXPECT_EQ(script::taken, 1);
  }
}

TEST(Randint, GivesEveryValueOfTheRange) {
  bool seen[10] = {};
  for (int k = 0; k < 10; ++k) {
    scriptWith({u((k + 0.5) / 10)});
    const int value = randint(0, 9);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 9);
    seen[value] = true;
  }
  for (int value = 0; value < 10; ++value) {
    EXPECT_TRUE(seen[value]) << value;
  }
}

// The draws u, u0 and then u1, u2 per trial; the deviate for sigma 1.
// Each region's trials use u1 = 0.5 first, with a u2 just within or just past
// the bound beyond which the region rejects that trial (1e-7 of it either
// way), and u1 = 0.25, u2 = 0.01 for an accepted second trial. A trial is
// rejected in the inner region when h(y) < 0.0163977244 u2, in the middle and
// outer ones when g(y) < 0.0159745227 u2 and g(y) < 0.0427025816 u2, in the
// tail when y u2 > 2.11402808; h(y) = 0.39894228 exp(-y^2 / 2) - 0.382544556
// and g(y) = 0.39894228 exp(-y^2 / 2) - 0.443299126 + 0.209694057 y.
struct GaussCase {
  const char* name;
  std::vector<int> draws;
  double deviation;
  int taken;
};

// Worked out from the regions' formulas for the scaled draws.
const GaussCase gaussCases[] = {
    // 2.40375766 * (u0 + 0.825339283 * u) - 2.11402808, no sign step.
    {"central, zero draws", {0, 0}, -2.11402808, 2},
    {"central, just below its limit, second draw 0.9 keeps the sign",
     {justBelow(kCentral), u(0.9)},
     1.873652326799414,
     2},
    // 0.289729574 * u1.
    {"inner, just above the central limit",
     {justAbove(kCentral), u(0.25), u(0.5), u(0.1)},
     0.14486478706745792,
     4},
    {"inner, just below its upper limit",
     {justBelow(kInterior), u(0.25), u(0.5), u(0.1)},
     0.14486478706745792,
     4},
    // Bound u2 = 0.746051483.
    {"inner, accepted just within its bound",
     {u(0.92), u(0.25), u(0.5), 1602133199},
     0.14486478706745792,
     4},
    {"inner, first trial rejected, second draw 0.75 gives the minus sign",
     {u(0.92), u(0.75), u(0.5), 1602133521, u(0.25), u(0.01)},
     -0.07243239353372896,
     6},
    // 0.289729574 + 1.55066917 * u1.
    {"middle, just above the inner limit",
     {justAbove(kInterior), u(0.25), u(0.5), u(0.1)},
     1.0650641593610433,
     4},
    {"middle, just below its upper limit",
     {justBelow(kMean), u(0.25), u(0.5), u(0.1)},
     1.0650641593610433,
     4},
    // Bound u2 = 0.393591857.
    {"middle, accepted just within its bound",
     {u(0.94), u(0.25), u(0.5), 845231991},
     1.0650641593610433,
     4},
    {"middle, first trial rejected, minus sign",
     {u(0.94), u(0.75), u(0.5), 845232161, u(0.25), u(0.01)},
     -0.6773968666805217,
     6},
    // 1.84039875 + 0.273629336 * u1.
    {"outer, just above the middle limit",
     {justAbove(kMean), u(0.25), u(0.5), u(0.1)},
     1.9772134180637093,
     4},
    {"outer, just below the tail",
     {justBelow(kOuter), u(0.25), u(0.5), u(0.1)},
     1.9772134180637093,
     4},
    // Bound u2 = 0.651120894.
    {"outer, accepted just within its bound",
     {u(0.96), u(0.25), u(0.5), 1398271332},
     1.9772134180637093,
     4},
    {"outer, first trial rejected, minus sign",
     {u(0.96), u(0.75), u(0.5), 1398271613, u(0.25), u(0.01)},
     -1.9088060840318548,
     6},
    // sqrt(4.46911474 - 2 ln u1).
    {"tail, from its limit", {justAbove(kOuter), u(0.25), u(0.5), u(0.1)}, 2.419795259973159, 4},
    // Bound u2 = 0.873639235.
    {"tail, accepted just within its bound",
     {u(0.99), u(0.25), u(0.5), 1876125783},
     2.419795259973159,
     4},
    {"tail, first trial rejected, minus sign",
     {u(0.99), u(0.75), u(0.5), 1876126159, u(0.25), u(0.01)},
     -2.691041334002222,
     6},
};

TEST(Gauss, EachRegionGivesItsValueSignAndDraws) {
  for (const GaussCase& testCase : gaussCases) {
    for (const double sigma : {1.0, 2.5, -3.0}) {
      SCOPED_TRACE(std::string(testCase.name) + ", sigma " + std::to_string(sigma));
      scriptWith(testCase.draws);
      EXPECT_NEAR(Gauss(sigma), sigma * testCase.deviation, 1e-12);
      EXPECT_EQ(script::taken, testCase.taken);
    }
  }
}

TEST(Gauss, ZeroFactorGivesZeroAndStillDraws) {
  for (const GaussCase& testCase : gaussCases) {
    SCOPED_TRACE(testCase.name);
    scriptWith(testCase.draws);
    EXPECT_EQ(Gauss(0.0), 0.0);
    EXPECT_EQ(script::taken, testCase.taken);
  }
}

TEST(N, AddsTheMeanToTheScaledDeviate) {
  scriptWith({0, 0});
  EXPECT_NEAR(N(5.0, 2.0), 5.0 - 2 * 2.11402808, 1e-12);
  EXPECT_EQ(script::taken, 2);
}
