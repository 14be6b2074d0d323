// IGD, IGD+, the additive epsilon indicator and spacing on fronts whose values
// follow by hand: a front on the reference front, shifted away from it or
// beyond it, single points, and the defined answers for empty fronts, NaN,
// infinities and bad reference fronts; the default reference point; and the
// non-dominated filter that the indicators share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <microag/indicators/front.hpp>
#include <microag/indicators/indicators.hpp>
#include "indicators/thinning.hpp"

using microag::Front;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The lattice points of the plane f1 + ... + fm = 1 with coordinates in steps
// of 1/4. Shifting such a front by the same amount in every objective keeps
// each point's shifted copy its nearest: the shift is normal to the plane.
Front flat(std::size_t m) {
  Front f(m);
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= (m == 3 ? 4 - i : 0); ++j) {
      if (m == 2) {
        f.add(std::vector<double>{i / 4.0, (4 - i) / 4.0});
      } else {
        f.add(std::vector<double>{i / 4.0, j / 4.0, (4 - i - j) / 4.0});
      }
    }
  }
  return f;
}

Front shifted(const Front& f, double d) {
  std::vector<double> values = f.values();
  for (double& v : values) {
    v += d;
  }
  return Front(f.nObj(), values);
}

TEST(Indicators, FrontOnTheReferenceShiftedOrBeyond) {
  for (std::size_t m = 2; m <= 3; ++m) {
    const Front r = flat(m);
    const double root = std::sqrt(static_cast<double>(m));
    // On the reference front, every indicator of distance is 0.
    EXPECT_NEAR(microag::igd(r, r), 0.0, 1e-15);
    EXPECT_NEAR(microag::igdPlus(r, r), 0.0, 1e-15);
    EXPECT_NEAR(microag::additiveEpsilon(r, r), 0.0, 1e-15);
    // Worse by d in every objective: every point is d sqrt(m) away.
    const Front worst = shifted(r, 0.25);
    EXPECT_NEAR(microag::igd(worst, r), 0.25 * root, 1e-12) << m;
    EXPECT_NEAR(microag::igdPlus(worst, r), 0.25 * root, 1e-12) << m;
    EXPECT_NEAR(microag::additiveEpsilon(worst, r), 0.25, 1e-12) << m;
    // Better by d: as far for IGD, but it dominates, so IGD+ is 0 and epsilon
    // is -d.
    const Front best = shifted(r, -0.25);
    EXPECT_NEAR(microag::igd(best, r), 0.25 * root, 1e-12) << m;
    EXPECT_EQ(microag::igdPlus(best, r), 0.0) << m;
    EXPECT_NEAR(microag::additiveEpsilon(best, r), -0.25, 1e-12) << m;
  }
}

TEST(Indicators, ValuesComputedByHand) {
  // One point (1, 3) against the reference point (2, 1): 1 better in f1, 2
  // worse in f2.
  const Front a{{1.0, 3.0}};
  const Front r{{2.0, 1.0}};
  EXPECT_DOUBLE_EQ(microag::igd(a, r), std::sqrt(5.0));
  EXPECT_DOUBLE_EQ(microag::igdPlus(a, r), 2.0);
  EXPECT_DOUBLE_EQ(microag::additiveEpsilon(a, r), 2.0);
  // The two ends of a segment against its ends and middle: only the middle
  // is away, by sqrt(0.5); epsilon must cover it by 0.5.
  const Front extremes{{0.0, 1.0}, {1.0, 0.0}};
  const Front segment{{0.0, 1.0}, {0.5, 0.5}, {1.0, 0.0}};
  EXPECT_DOUBLE_EQ(microag::igd(extremes, segment), std::sqrt(0.5) / 3.0);
  EXPECT_DOUBLE_EQ(microag::igdPlus(extremes, segment), std::sqrt(0.25) / 3.0);
  EXPECT_DOUBLE_EQ(microag::additiveEpsilon(extremes, segment), 0.5);
}

TEST(Indicators, SpacingIsTheDeviationOfTheDistanceToTheNeighbour) {
  const Front regular{{0.0, 4.0}, {1.0, 3.0}, {2.0, 2.0}, {3.0, 1.0}, {4.0, 0.0}};
  EXPECT_EQ(microag::spacing(regular), 0.0);
  // Nearest-neighbour Manhattan distances 1, 1 and 2: mean 4/3, squared
  // deviations 1/9 + 1/9 + 4/9 over n - 1 = 2.
  const Front irregular{{0.0, 3.0}, {0.5, 2.5}, {1.5, 1.5}};
  EXPECT_DOUBLE_EQ(microag::spacing(irregular), std::sqrt(1.0 / 3.0));
  // Points that are not finite take no part.
  const Front withNonFinite{{0.0, 3.0}, {kInf, 0.0}, {0.5, 2.5}, {kNaN, 1.0}, {1.5, 1.5}};
  EXPECT_DOUBLE_EQ(microag::spacing(withNonFinite), std::sqrt(1.0 / 3.0));
}

TEST(Indicators, DefinedAnswersAtTheEdges) {
  const Front r{{0.0, 1.0}, {1.0, 0.0}};
  // An empty front, or one of NaN points only, approximates nothing.
  for (const Front& isEmpty : {Front(2), Front(), Front{{kNaN, 0.0}}}) {
    EXPECT_EQ(microag::igd(isEmpty, r), kInf);
    EXPECT_EQ(microag::igdPlus(isEmpty, r), kInf);
    EXPECT_EQ(microag::additiveEpsilon(isEmpty, r), kInf);
    EXPECT_EQ(microag::spacing(isEmpty), 0.0);
  }
  EXPECT_EQ(microag::spacing(Front{{0.5, 0.5}}), 0.0);
  // A NaN point is left out: the front is its other point.
  const Front withNaN{{0.0, kNaN}, {0.5, 0.5}};
  const Front withoutNaN{{0.5, 0.5}};
  EXPECT_EQ(microag::igd(withNaN, r), microag::igd(withoutNaN, r));
  EXPECT_EQ(microag::igdPlus(withNaN, r), microag::igdPlus(withoutNaN, r));
  EXPECT_EQ(microag::additiveEpsilon(withNaN, r), microag::additiveEpsilon(withoutNaN, r));
  // Infinities: a point at +inf is infinitely far; one at -inf in f1 still
  // covers the reference points in f1 and is judged on f2.
  EXPECT_EQ(microag::igd(Front{{kInf, 0.0}}, r), kInf);
  EXPECT_EQ(microag::additiveEpsilon(Front{{kInf, 0.0}}, r), kInf);
  EXPECT_EQ(microag::igdPlus(Front{{-kInf, 0.25}}, r), 0.125);
  EXPECT_EQ(microag::additiveEpsilon(Front{{-kInf, 0.25}}, r), 0.25);
}

TEST(Indicators, RefuseAnInvalidReference) {
  const Front a{{0.0, 0.0}};
  // Empty, not finite, or of another number of objectives than the front.
  const std::vector<Front> invalid = {Front(2), Front{{0.0, kInf}}, Front{{kNaN, 0.0}},
                                      Front{{0.0, 0.0, 0.0}}};
  for (const Front& r : invalid) {
    EXPECT_THROW(microag::igd(a, r), std::invalid_argument);
    EXPECT_THROW(microag::igdPlus(a, r), std::invalid_argument);
    EXPECT_THROW(microag::additiveEpsilon(a, r), std::invalid_argument);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_THROW(microag::defaultReferencePoint(invalid[i]), std::invalid_argument);
  }
}

TEST(Indicators, DefaultReferencePoint) {
  // A tenth of the extent beyond the nadir point; where there is no extent, a
  // tenth of the nadir's magnitude, or 1 at 0.
  EXPECT_EQ(microag::defaultReferencePoint(Front{{0.0, 1.0}, {1.0, 0.0}}),
            (std::vector<double>{1.1, 1.1}));
  EXPECT_EQ(microag::defaultReferencePoint(Front{{-20.0, 0.0}, {-10.0, -5.0}}),
            (std::vector<double>{-9.0, 0.5}));
  EXPECT_EQ(microag::defaultReferencePoint(Front{{-20.0, 0.0, 4.0}}),
            (std::vector<double>{-18.0, 1.0, 4.4}));
}

TEST(Front, NonDominatedKeepsOnceEachPointNoneDominates) {
  const Front f{{1.0, 2.0}, {2.0, 2.0}, {0.0, 3.0}, {1.0, 2.0}, {kNaN, 0.0}, {3.0, 0.0}};
  EXPECT_EQ(microag::nonDominated(f).values(), (std::vector<double>{1.0, 2.0, 0.0, 3.0, 3.0, 0.0}));
  EXPECT_THROW(Front(2, {1.0, 2.0, 3.0}), std::invalid_argument);
  EXPECT_THROW((Front{{1.0, 2.0}, {3.0}}), std::invalid_argument);
}

// The filter and the spacing against the pairwise comparisons they replace,
// on random fronts of 2 to 4 objectives whose values, drawn from a few levels,
// tie often, with NaN and infinite values among them: the same points in the
// same order, the same spacing bit for bit.
Front pairwiseNonDominated(const Front& f) {
  const std::size_t m = f.nObj();
  Front kept(m);
  for (std::size_t i = 0; i < f.size(); ++i) {
    bool covered = microag::hasNaN(f[i], m);
    for (std::size_t j = 0; j < f.size() && !covered; ++j) {
      covered = !microag::hasNaN(f[j], m) &&
                (microag::domina(f[j], f[i], m) || (j < i && std::equal(f[j], f[j] + m, f[i])));
    }
    if (!covered) {
      kept.add(f[i]);
    }
  }
  return kept;
}

double pairwiseSpacing(const Front& f) {
  const std::size_t m = f.nObj();
  std::vector<const double*> p;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (microag::isFinite(f[i], m)) {
      p.push_back(f[i]);
    }
  }
  if (p.size() < 2) {
    return 0.0;
  }
  std::vector<double> nearest(p.size(), std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = i + 1; j < p.size(); ++j) {
      double d = 0.0;
      for (std::size_t k = 0; k < m; ++k) {
        d += std::fabs(p[i][k] - p[j][k]);
      }
      nearest[i] = std::min(nearest[i], d);
      nearest[j] = std::min(nearest[j], d);
    }
  }
  double mean = 0.0;
  for (const double d : nearest) {
    mean += d;
  }
  mean /= static_cast<double>(p.size());
  double sum = 0.0;
  for (const double d : nearest) {
    sum += (d - mean) * (d - mean);
  }
  return std::sqrt(sum / static_cast<double>(p.size() - 1));
}

TEST(Front, FilterAndSpacingGiveWhatComparingEveryPairGives) {
  std::mt19937 generator(7);
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t m = 2 + static_cast<std::size_t>(trial % 3);
    const int levels = 2 + trial % 20;
    const std::size_t points = static_cast<std::size_t>(trial % 60);
    std::uniform_int_distribution<int> level(0, levels);
    std::vector<double> values;
    for (std::size_t i = 0; i < points * m; ++i) {
      const int v = level(generator);
      values.push_back(v == 0 && trial % 7 == 0 ? kNaN
                       : v == 1 && trial % 5 == 0
                           ? std::numeric_limits<double>::infinity()
                           : (v % 2 == 0 ? -0.0 : 0.0) + v * 0.37 -
                                 (trial % 3 == 0 ? 1e-9 * static_cast<double>(i) : 0.0));
    }
    const Front f(m, values);
    EXPECT_EQ(microag::nonDominated(f).values(), pairwiseNonDominated(f).values()) << trial;
    const double spacing = microag::spacing(f);
    const double expected = pairwiseSpacing(f);
    EXPECT_TRUE(spacing == expected || (std::isnan(spacing) && std::isnan(expected))) << trial;
  }
}

// Fronts made mostly of equal points (a run's file written with its
// duplicates, the same line many times): the spacing bit for bit as
// comparing every pair, whatever order the equal points come in.
TEST(Front, SpacingOfFrontsOfEqualPointsIsThatOfComparingEveryPair) {
  const struct {
    const char* what;
    std::vector<std::vector<double>> points;  // repeated in turn
    std::size_t count;
  } cases[] = {
      {"one point, many times", {{0.5, 0.5}}, 3000},
      {"two points interleaved", {{0.5, 0.5}, {0.4, 0.6}}, 3000},
      {"equal first objectives", {{0.5, 0.5}, {0.5, 0.7}, {0.5, 0.5}, {0.5, 0.2}}, 3000},
      {"three objectives and a point apart", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {4, 0, -0.0}}, 2001},
      {"negative zero beside zero", {{0.0, 1.0}, {-0.0, 1.0}, {1e-300, 1.0}}, 1500},
  };
  for (const auto& c : cases) {
    Front f(c.points.front().size());
    for (std::size_t i = 0; i < c.count; ++i) {
      f.add(c.points[i % c.points.size()]);
    }
    const double spacing = microag::spacing(f);
    const double expected = pairwiseSpacing(f);
    EXPECT_EQ(std::memcmp(&spacing, &expected, sizeof spacing), 0)
        << c.what << ": " << spacing << " " << expected;
  }
}

// A dense segment from (0, 1) to (1, 0), thinned: evenly spaced points, both
// ends kept; with a gap in the middle, both ends of the gap kept too.
TEST(Front, ThinningSpreadsPointsAndKeepsTheEndsOfEachSegment) {
  Front dense(2);
  Front withGap(2);
  for (int i = 0; i <= 10000; ++i) {
    const std::vector<double> p = {i / 10000.0, 1.0 - i / 10000.0};
    dense.add(p);
    if (p[0] <= 0.4 || p[0] >= 0.6) {
      withGap.add(p);
    }
  }
  const Front thin = microag::thinFront(dense, 11);
  ASSERT_EQ(thin.size(), 11u);
  for (std::size_t i = 0; i < thin.size(); ++i) {
    EXPECT_NEAR(thin[i][0], static_cast<double>(i) / 10.0, 1e-3) << i;
  }
  const Front twoSegments = microag::thinFront(withGap, 9);
  std::vector<double> f1;
  for (std::size_t i = 0; i < twoSegments.size(); ++i) {
    f1.push_back(twoSegments[i][0]);
  }
  EXPECT_EQ(f1.front(), 0.0);
  EXPECT_EQ(f1.back(), 1.0);
  EXPECT_NE(std::find(f1.begin(), f1.end(), 0.4), f1.end());
  EXPECT_NE(std::find(f1.begin(), f1.end(), 0.6), f1.end());
  EXPECT_LE(f1.size(), 9u + 2u);
  EXPECT_THROW(microag::thinFront(Front(3), 10), std::invalid_argument);
}

}  // namespace
