// The hypervolume against independent computations: a single point's box,
// fronts of whole numbers measured by counting unit cells, the sampled linear
// front x1 + ... + xM = 1 whose value has a closed form, pagmo2's value on
// the same fronts when pagmo2 is installed, and the defined answers for
// empty fronts, points that do not beat the reference point, NaN and
// infinities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <microag/indicators/hypervolume.hpp>

#ifdef MICROAG_WITH_PAGMO
#include <pagmo/utils/hypervolume.hpp>
#endif

using microag::Front;
using microag::hypervolume;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points with whole coordinates from 0 to side, drawn with a fixed seed.
Front integerFront(std::size_t m, std::size_t n, unsigned side, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Front f(m);
  std::vector<double> p(m);
  for (std::size_t i = 0; i < n; ++i) {
    for (double& v : p) {
      v = static_cast<double>(rng() % (side + 1));
    }
    f.add(p);
  }
  return f;
}

// The number of unit cells [c, c + 1] with whole c in [0, r)^m that some point
// dominates: the hypervolume of a front of whole numbers with reference point
// (r, ..., r), counted cell by cell.
double dominatedCells(const Front& f, unsigned r) {
  const std::size_t m = f.nObj();
  std::vector<unsigned> cell(m, 0);
  double count = 0;
  while (true) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      bool cover = true;
      for (std::size_t k = 0; k < m && cover; ++k) {
        cover = f[i][k] <= cell[k];
      }
      if (cover) {
        ++count;
        break;
      }
    }
    std::size_t k = 0;
    while (k < m && ++cell[k] == r) {
      cell[k++] = 0;
    }
    if (k == m) {
      return count;
    }
  }
}

// The lattice points of x1 + ... + xm = 1 with coordinates in steps of 1/n.
Front sampledSimplex(std::size_t m, unsigned n) {
  Front f(m);
  std::vector<unsigned> a(m, 0);
  std::vector<double> p(m);
  while (true) {
    unsigned sum = 0;
    for (std::size_t k = 0; k + 1 < m; ++k) {
      sum += a[k];
    }
    if (sum <= n) {
      for (std::size_t k = 0; k + 1 < m; ++k) {
        p[k] = a[k] / static_cast<double>(n);
      }
      p[m - 1] = (n - sum) / static_cast<double>(n);
      f.add(p);
    }
    std::size_t k = 0;
    while (k + 1 < m && ++a[k] > n) {
      a[k++] = 0;
    }
    if (k + 1 == m) {
      return f;
    }
  }
}

// With reference point (1, ..., 1) the sampled simplex dominates the cells of
// side 1/n whose corner indices sum to n or more: 1 - C(n + m - 1, m) / n^m.
double sampledSimplexVolume(std::size_t m, unsigned n) {
  double combinations = 1.0;
  for (std::size_t k = 1; k <= m; ++k) {
    combinations = combinations * static_cast<double>(n - 1 + k) / static_cast<double>(k);
  }
  return 1.0 - combinations / std::pow(static_cast<double>(n), static_cast<double>(m));
}

TEST(Hypervolume, APointIsItsBoxInEveryNumberOfObjectives) {
  const std::vector<double> p = {0.5, -2.0, 3.25, 0.0, 1.5, -0.75};
  const std::vector<double> r = {1.0, 0.0, 4.0, 2.0, 2.0, 0.25};
  for (std::size_t m = 1; m <= p.size(); ++m) {
    double box = 1.0;
    for (std::size_t k = 0; k < m; ++k) {
      box *= r[k] - p[k];
    }
    const Front f(m, std::vector<double>(p.begin(), p.begin() + static_cast<long>(m)));
    EXPECT_DOUBLE_EQ(
        hypervolume(f, std::vector<double>(r.begin(), r.begin() + static_cast<long>(m))), box)
        << m << " objectives";
  }
}

TEST(Hypervolume, IntegerFrontsAreWorthTheirDominatedCells) {
  // Small grids make duplicates, dominated points and points on the
  // reference point's faces (coordinate 7) common. The larger fronts leave
  // the WFG recursion limited sets with many non-dominated rows, which a
  // sweep sorts out instead of comparisons.
  for (std::size_t m = 1; m <= 6; ++m) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
      const std::size_t n = seed <= 6 ? 5 + 6 * seed : (m <= 4 ? 300 : 120);
      const Front f = integerFront(m, n, 7, seed);
      EXPECT_EQ(hypervolume(f, std::vector<double>(m, 7.0)), dominatedCells(f, 7))
          << m << " objectives, seed " << seed;
    }
  }
  // The WFG recursion limits the triangle a + b + c = 7 (36 points, 4th
  // objective 3) to (0, 0, 0, 7), taken first: every limited row is
  // non-dominated, too many for comparisons, and a sweep sorts them out.
  Front f(4);
  f.add({0.0, 0.0, 0.0, 7.0});
  for (unsigned a = 0; a <= 7; ++a) {
    for (unsigned b = 0; a + b <= 7; ++b) {
      f.add({static_cast<double>(a), static_cast<double>(b), static_cast<double>(7 - a - b), 3.0});
    }
  }
  EXPECT_EQ(hypervolume(f, std::vector<double>(4, 8.0)), dominatedCells(f, 8)) << "triangle";
}

// Points of the sphere's positive part (or of a grid of whole numbers) from
// the generator's raw words, so that every standard library draws the same.
Front shellFront(std::size_t m, std::size_t n, std::uint32_t seed, bool integer) {
  std::mt19937 rng(seed);
  Front f(m);
  std::vector<double> p(m);
  for (std::size_t i = 0; i < n; ++i) {
    double norm = 0.0;
    for (double& v : p) {
      const double word = static_cast<double>(rng());
      v = integer ? std::fmod(word, 6.0) : (word + 0.5) / 4294967296.0;
      norm += v * v;
    }
    for (double& v : p) {
      v = integer ? v : v / std::sqrt(norm);
    }
    f.add(p);
  }
  return f;
}

TEST(Hypervolume, KeepsItsValuesToTheLastBit) {
  // Values of the sweep and of the WFG recursion as first computed, before
  // their searches and buffers were made faster: the same operations in the
  // same order give the same doubles. Where the compiler may fuse multiplies
  // and adds (not on x86-64 by default) only nearness is checked.
  struct Case {
    std::size_t m;
    std::size_t n;
    std::uint32_t seed;
    bool integer;
    double expected;
  };
  const std::vector<Case> testCases = {
      {3, 500, 1, false, 0x1.855bd279ef9cbp-1}, {4, 200, 2, false, 0x1.dbad0b2f393ap-1},
      {5, 80, 3, false, 0x1.b7f558d4533a3p-1},  {6, 40, 4, false, 0x1.981ed2fe3ac57p-1},
      {4, 300, 5, true, 0x1.bdc8p+9},           {6, 120, 6, true, 0x1.c19c2p+13},
  };
  for (const Case& c : testCases) {
    const Front f = shellFront(c.m, c.n, c.seed, c.integer);
    const double value = hypervolume(f, std::vector<double>(c.m, c.integer ? 5.5 : 1.1));
#if defined(__x86_64__) || defined(_M_X64)
    EXPECT_EQ(value, c.expected) << c.m << " objectives, " << c.n << " points";
#else
    EXPECT_NEAR(value, c.expected, 1e-12 * c.expected)
        << c.m << " objectives, " << c.n << " points";
#endif
  }
}

TEST(Hypervolume, SampledSimplexHasItsClosedForm) {
  const std::vector<std::pair<std::size_t, unsigned>> testCases = {
      {2, 1000}, {3, 40}, {4, 12}, {5, 7}, {6, 5}};
  for (const auto& [m, n] : testCases) {
    const Front f = sampledSimplex(m, n);
    EXPECT_NEAR(hypervolume(f, std::vector<double>(m, 1.0)), sampledSimplexVolume(m, n), 1e-12)
        << m << " objectives, " << n << " steps";
  }
}

TEST(Hypervolume, DependsNeitherOnOrderNorOnDominatedPoints) {
  for (std::size_t m = 2; m <= 5; ++m) {
    const Front base = sampledSimplex(m, 6);
    std::vector<std::size_t> order(base.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<std::uint32_t>(m)));
    Front mixed(m);
    std::vector<double> worst(m);
    for (const std::size_t i : order) {
      mixed.add(base[i]);
      mixed.add(base[i]);  // a duplicate
      for (std::size_t k = 0; k < m; ++k) {
        worst[k] = base[i][k] + 0.01;
      }
      mixed.add(worst);  // dominated by the point
    }
    const std::vector<double> r(m, 1.0);
    EXPECT_NEAR(hypervolume(mixed, r), hypervolume(base, r), 1e-12) << m << " objectives";
  }
}

TEST(Hypervolume, DefinedAnswersAtTheEdges) {
  const std::vector<double> r = {1.0, 1.0, 1.0, 1.0};
  struct Case {
    const char* name;
    Front front;
    double expected;
  };
  const std::vector<Case> testCases = {
      {"empty front", Front(4), 0.0},
      {"empty front without objectives", Front(), 0.0},
      {"equal to the reference point in one objective", Front{{0.5, 0.5, 1.0, 0.5}}, 0.0},
      {"worse than the reference point", Front{{2.0, 0.0, 0.0, 0.0}}, 0.0},
      {"NaN point next to a box", Front{{kNaN, 0.0, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.5}}, 0.0625},
      {"+inf point next to a box", Front{{kInf, 0.0, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.5}}, 0.0625},
      {"-inf in a contributing point", Front{{-kInf, 0.5, 0.5, 0.5}}, kInf},
      {"-inf in a point that does not contribute", Front{{-kInf, 2.0, 0.5, 0.5}}, 0.0},
  };
  for (const Case& c : testCases) {
    EXPECT_EQ(hypervolume(c.front, r), c.expected) << c.name;
  }
}

TEST(Hypervolume, RefusesAnInvalidReferencePoint) {
  const Front f{{0.0, 0.0}};
  EXPECT_THROW(hypervolume(f, {}), std::invalid_argument);
  EXPECT_THROW(hypervolume(f, {1.0}), std::invalid_argument);
  EXPECT_THROW(hypervolume(f, {1.0, 1.0, 1.0}), std::invalid_argument);
  EXPECT_THROW(hypervolume(f, {1.0, kNaN}), std::invalid_argument);
  EXPECT_THROW(hypervolume(f, {kInf, 1.0}), std::invalid_argument);
}

TEST(Hypervolume, MatchesPagmo) {
#ifdef MICROAG_WITH_PAGMO
  for (std::size_t m = 2; m <= 6; ++m) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      // Points near the sphere's positive orthant: most of them non-dominated.
      std::mt19937 rng(seed * 100 + static_cast<std::uint32_t>(m));
      std::uniform_real_distribution<double> u(0.0, 1.0);
      const std::size_t n = m <= 3 ? 300 : 60;
      std::vector<std::vector<double>> points;
      Front f(m);
      for (std::size_t i = 0; i < n; ++i) {
        std::vector<double> p(m);
        double norm = 0.0;
        for (double& v : p) {
          v = u(rng);
          norm += v * v;
        }
        for (double& v : p) {
          v = v / std::sqrt(norm) * (1.0 + 0.1 * u(rng));
        }
        points.push_back(p);
        f.add(p);
      }
      const std::vector<double> r(m, 1.2);
      const double fromPagmo = pagmo::hypervolume(points, true).compute(r);
      EXPECT_NEAR(hypervolume(f, r), fromPagmo, 1e-12 * fromPagmo) << m << " objectives";
    }
  }
#else
  GTEST_SKIP() << "pagmo2 is not installed";
#endif
}

}  // namespace
