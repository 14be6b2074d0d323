// The summary of a group of runs (quartiles as R and NumPy compute them, with
// infinities) and Wilcoxon's rank-sum test against values worked out by
// counting or published: exact p-values without ties, the normal
// approximation with ties, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "assess/statistics.hpp"

using microag::rankTest;
using microag::summarise;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Summary, QuartilesInterpolatedBetweenOrderStatistics) {
  const struct {
    std::vector<double> values;
    double median, iqr, minimum, maximum;
  } testCases[] = {
      {{3.0, 1.0, 5.0, 2.0, 4.0}, 3.0, 2.0, 1.0, 5.0},
      // Quartiles at positions 0.75 and 2.25: 1.75 and 3.25.
      {{4.0, 1.0, 3.0, 2.0}, 2.5, 1.5, 1.0, 4.0},
      {{7.0}, 7.0, 0.0, 7.0, 7.0},
      // Infinities stay infinities, and equal ones have no spread.
      {{1.0, kInf, kInf}, kInf, 0.0, 1.0, kInf},
      {{1.0, 2.0, 3.0, kInf}, 2.5, kInf, 1.0, kInf},
  };
  for (const auto& c : testCases) {
    const microag::Summary r = summarise(c.values);
    EXPECT_EQ(r.median, c.median);
    EXPECT_EQ(r.interquartileRange, c.iqr);
    EXPECT_EQ(r.minimum, c.minimum);
    EXPECT_EQ(r.maximum, c.maximum);
  }
  EXPECT_THROW(summarise({}), std::invalid_argument);
  EXPECT_THROW(summarise({1.0, std::nan("")}), std::invalid_argument);
}

TEST(RankTest, ExactWithoutTies) {
  // Complete separation of 5 and 5: U = 0, and only 1 of the C(10, 5) = 252
  // orders is as extreme on each side.
  const microag::RankTest separated = rankTest({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10});
  EXPECT_TRUE(separated.exact);
  EXPECT_EQ(separated.u, 0.0);
  EXPECT_DOUBLE_EQ(separated.p, 2.0 / 252.0);
  // Hollander and Wolfe's permeability data (R's wilcox.test example):
  // W = 35, one-sided p = 0.1272061 by counting the C(15, 5) subsets.
  const std::vector<double> x = {0.80, 0.83, 1.89, 1.04, 1.45, 1.38, 1.91, 1.64, 0.73, 1.46};
  const std::vector<double> y = {1.15, 0.88, 0.90, 0.74, 1.21};
  const microag::RankTest permeability = rankTest(x, y);
  EXPECT_EQ(permeability.u, 35.0);
  EXPECT_NEAR(permeability.p, 0.2544122544, 1e-9);
  // The other way round: the same p, and U is the complement.
  const microag::RankTest reversed = rankTest(y, x);
  EXPECT_EQ(reversed.u, 15.0);
  EXPECT_DOUBLE_EQ(reversed.p, permeability.p);
}

TEST(RankTest, NormalWithTiesOrLargeGroups) {
  // x = {1, 2, 2, 3}, y = {2, 3, 4, 4, 5}: midranks give U = 2.5 against a
  // mean of 10; ties of 3, 2 and 2 values make sum(t^3 - t) = 36, so
  // var = 20/12 (10 - 36/72) and z = (2.5 - 10 + 0.5) / sqrt(var).
  const microag::RankTest tied = rankTest({1, 2, 2, 3}, {2, 3, 4, 4, 5});
  EXPECT_FALSE(tied.exact);
  EXPECT_EQ(tied.u, 2.5);
  EXPECT_NEAR(tied.p, 0.0785458509511907, 1e-12);
  // 50 values against 50 shifted by half a step, interleaved: no ties but
  // too many for the exact distribution. a's value is the larger in
  // 0 + 1 + ... + 49 = 1225 of the 2500 pairs: near half, no difference.
  std::vector<double> a;
  std::vector<double> b;
  for (int i = 0; i < 50; ++i) {
    a.push_back(i);
    b.push_back(i + 0.5);
  }
  const microag::RankTest large = rankTest(a, b);
  EXPECT_FALSE(large.exact);
  EXPECT_EQ(large.u, 50.0 * 49.0 / 2.0);
  EXPECT_GT(large.p, 0.5);
  EXPECT_EQ(rankTest({3, 3, 3}, {3, 3}).p, 1.0);
}

TEST(RankTest, RefusesEmptyGroupsOrNaN) {
  EXPECT_THROW(rankTest({}, {1.0}), std::invalid_argument);
  EXPECT_THROW(rankTest({1.0}, {}), std::invalid_argument);
  EXPECT_THROW(rankTest({1.0, std::nan("")}, {2.0}), std::invalid_argument);
}

}  // namespace
