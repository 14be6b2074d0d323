// The summary of a group of runs (quartiles as R and NumPy compute them, with
// infinities) and Wilcoxon's rank-sum test against values worked out by
// counting or published: exact p-values without ties, the normal
// approximation with ties, and the refusals. The tests of many groups
// against R's documented examples and SciPy's values (the same formulas as
// R's): Kruskal-Wallis, Friedman, Holm's correction and A12.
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

TEST(RankTest, NormalApproximationAsWilcoxTestWithCorrection) {
  // R's wilcox.test(a, b, correct = TRUE), as SciPy's mannwhitneyu(a, b,
  // use_continuity=True, method='asymptotic') computes it: the continuity
  // correction 0.5 towards the mean and the variance corrected for ties. A
  // correction of 0.25 or none moves every p-value past the tolerance.
  std::vector<double> sixty;
  std::vector<double> shifted;
  for (int i = 0; i < 60; ++i) {
    sixty.push_back(i);
    shifted.push_back(i + 20.5);
  }
  const struct {
    std::vector<double> a, b;
    double u, p;
  } testCases[] = {
      // Many zeros, as a study's hypervolumes of fronts that miss the box.
      {{0, 0, 0, 0, 0.1, 0.2, 0, 0, 0.3, 0},
       {0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0, 0.6, 0.7, 0.8},
       20.5,
       0.012561743474600973},
      {{1, 2, 2, 3}, {2, 3, 4, 4, 5}, 2.5, 0.07854585095119067},
      // No ties, but 50 values and more.
      {sixty, shifted, 780.0, 8.747567722893498e-08},
  };
  for (const auto& c : testCases) {
    const microag::RankTest r = rankTest(c.a, c.b);
    EXPECT_FALSE(r.exact);
    EXPECT_EQ(r.u, c.u);
    EXPECT_NEAR(r.p, c.p, c.p * 1e-9);
    EXPECT_NEAR(rankTest(c.b, c.a).p, c.p, c.p * 1e-9);
  }
}

TEST(ManyGroups, KruskalWallisComoRYSciPy) {
  // R's kruskal.test example (Hollander and Wolfe): H = 0.77143, p = 0.68.
  const microag::ChiSquaredTest withoutTies = microag::kruskalWallisTest(
      {{2.9, 3.0, 2.5, 2.6, 3.2}, {3.8, 2.7, 4.0, 2.4}, {2.8, 3.4, 3.7, 2.2, 2.0}});
  EXPECT_NEAR(withoutTies.statistic, 0.7714285714285722, 1e-12);
  EXPECT_EQ(withoutTies.degreesOfFreedom, 2.0);
  EXPECT_NEAR(withoutTies.p, 0.6799647735788936, 1e-12);
  // With ties (SciPy's kruskal): the statistic divided by the correction.
  const microag::ChiSquaredTest ties =
      microag::kruskalWallisTest({{0, 0, 0, 1, 2, 2}, {0, 0, 3, 3, 4}, {1, 1, 2, 5, 5, 6, 7}});
  EXPECT_NEAR(ties.statistic, 5.563213144682788, 1e-12);
  EXPECT_NEAR(ties.p, 0.0619389180474566, 1e-12);
  const microag::ChiSquaredTest iguales = microag::kruskalWallisTest({{1, 1}, {1}, {1, 1}});
  EXPECT_EQ(iguales.statistic, 0.0);
  EXPECT_EQ(iguales.p, 1.0);
  EXPECT_THROW(microag::kruskalWallisTest({{1, 2}}), std::invalid_argument);
  EXPECT_THROW(microag::kruskalWallisTest({{1, 2}, {}}), std::invalid_argument);
  EXPECT_THROW(microag::kruskalWallisTest({{1, 2}, {std::nan("")}}), std::invalid_argument);
}

TEST(ManyGroups, FriedmanComoR) {
  // R's friedman.test example, Hollander and Wolfe's rounding times: 22
  // players (blocks) by 3 methods, with ties; Friedman chi-squared = 11.143,
  // df = 2, p-value = 0.003805.
  const std::vector<std::vector<double>> times = {
      {5.40, 5.50, 5.55}, {5.85, 5.70, 5.75}, {5.20, 5.60, 5.50}, {5.55, 5.50, 5.40},
      {5.90, 5.85, 5.70}, {5.45, 5.55, 5.60}, {5.40, 5.40, 5.35}, {5.45, 5.50, 5.35},
      {5.25, 5.15, 5.00}, {5.85, 5.80, 5.70}, {5.25, 5.20, 5.10}, {5.65, 5.55, 5.45},
      {5.60, 5.35, 5.45}, {5.05, 5.00, 4.95}, {5.50, 5.50, 5.40}, {5.45, 5.55, 5.50},
      {5.55, 5.55, 5.35}, {5.45, 5.50, 5.55}, {5.50, 5.45, 5.25}, {5.65, 5.60, 5.40},
      {5.70, 5.65, 5.55}, {6.30, 6.30, 6.25}};
  const microag::FriedmanTest f = microag::friedmanTest(times);
  EXPECT_NEAR(f.test.statistic, 11.142857142857132, 1e-10);
  EXPECT_EQ(f.test.degreesOfFreedom, 2.0);
  EXPECT_NEAR(f.test.p, 0.003805040775511383, 1e-12);
  ASSERT_EQ(f.meanRanks.size(), 3u);
  EXPECT_NEAR(f.meanRanks[0], 53.0 / 22.0, 1e-12);
  EXPECT_NEAR(f.meanRanks[1], 47.0 / 22.0, 1e-12);
  EXPECT_NEAR(f.meanRanks[2], 32.0 / 22.0, 1e-12);
  // Without ties (by hand: rank sums 5, 8, 11 over 4 blocks, chi2 = 4.5).
  const microag::FriedmanTest withoutTies =
      microag::friedmanTest({{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {1, 2, 3}});
  EXPECT_NEAR(withoutTies.test.statistic, 4.5, 1e-12);
  EXPECT_NEAR(withoutTies.test.p, std::exp(-4.5 / 2.0), 1e-12);  // chi2 with 2 df
  // A block whose values are all equal changes nothing.
  const microag::FriedmanTest withEqual =
      microag::friedmanTest({{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {1, 2, 3}, {7, 7, 7}});
  EXPECT_NEAR(withEqual.test.statistic, 4.5, 1e-12);
  EXPECT_EQ(microag::friedmanTest({{1, 1}, {2, 2}}).test.p, 1.0);
  EXPECT_THROW(microag::friedmanTest({}), std::invalid_argument);
  EXPECT_THROW(microag::friedmanTest({{1}, {2}}), std::invalid_argument);
  EXPECT_THROW(microag::friedmanTest({{1, 2}, {1, 2, 3}}), std::invalid_argument);
}

TEST(ManyGroups, ChiSquaredTails) {
  // Closed forms: 2 df, exp(-x/2); 1 df, erfc(sqrt(x/2)); both branches of
  // the incomplete gamma function (below and above a + 1), far into the tail.
  for (const double x : {0.01, 0.5, 1.5, 3.0, 10.0, 50.0, 200.0}) {
    EXPECT_NEAR(microag::chiSquaredUpperTail(x, 2.0), std::exp(-x / 2.0),
                std::exp(-x / 2.0) * 1e-12)
        << x;
    EXPECT_NEAR(microag::chiSquaredUpperTail(x, 1.0), std::erfc(std::sqrt(x / 2.0)),
                std::erfc(std::sqrt(x / 2.0)) * 1e-10)
        << x;
  }
  // 4 df: exp(-x/2) (1 + x/2).
  EXPECT_NEAR(microag::chiSquaredUpperTail(6.0, 4.0), std::exp(-3.0) * 4.0, 1e-14);
  EXPECT_EQ(microag::chiSquaredUpperTail(0.0, 3.0), 1.0);
  EXPECT_EQ(microag::chiSquaredUpperTail(kInf, 3.0), 0.0);
  EXPECT_THROW(microag::chiSquaredUpperTail(1.0, 0.0), std::invalid_argument);
}

TEST(ManyGroups, HolmComoPAdjust) {
  // Sorted 0.005, 0.01, 0.03, 0.04 times 4, 3, 2, 1: 0.02, 0.03, 0.06, 0.04,
  // which may not fall below 0.06; and never above 1.
  const std::vector<double> holm = microag::holmCorrection({0.01, 0.04, 0.03, 0.005});
  const std::vector<double> expected = {0.03, 0.06, 0.06, 0.02};
  ASSERT_EQ(holm.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(holm[i], expected[i], 1e-15) << i;
  }
  EXPECT_EQ(microag::holmCorrection({0.6, 0.7}), (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(microag::holmCorrection({0.02}), (std::vector<double>{0.02}));
  EXPECT_TRUE(microag::holmCorrection({}).empty());
}

TEST(ManyGroups, VarghaDelaneyA12) {
  // a > b in 2 pairs, equal in 2 (a half each), of 9: 3/9.
  EXPECT_DOUBLE_EQ(microag::varghaDelaneyA12({1, 2, 3}, {2, 2, 4}), 1.0 / 3.0);
  EXPECT_EQ(microag::varghaDelaneyA12({5, 6}, {1, 2, 3}), 1.0);
  EXPECT_EQ(microag::varghaDelaneyA12({1, 1}, {1}), 0.5);
  // A12 is U / (n_a n_b) for the rank-sum test's U.
  const std::vector<double> x = {0.80, 0.83, 1.89, 1.04, 1.45, 1.38, 1.91, 1.64, 0.73, 1.46};
  const std::vector<double> y = {1.15, 0.88, 0.90, 0.74, 1.21};
  EXPECT_DOUBLE_EQ(microag::varghaDelaneyA12(x, y), rankTest(x, y).u / 50.0);
  const struct {
    double a12;
    const char* word;
  } words[] = {{0.5, "negligible"}, {0.55, "negligible"}, {0.45, "negligible"},
               {0.57, "small"},     {0.37, "small"},      {0.65, "medium"},
               {0.3, "medium"},     {0.71, "large"},      {0.0, "large"}};
  for (const auto& p : words) {
    EXPECT_STREQ(microag::effectSizeWord(p.a12), p.word) << p.a12;
  }
  EXPECT_THROW(microag::varghaDelaneyA12({}, {1.0}), std::invalid_argument);
}

TEST(RankTest, RefusesEmptyGroupsOrNaN) {
  EXPECT_THROW(rankTest({}, {1.0}), std::invalid_argument);
  EXPECT_THROW(rankTest({1.0}, {}), std::invalid_argument);
  EXPECT_THROW(rankTest({1.0, std::nan("")}, {2.0}), std::invalid_argument);
}

}  // namespace
