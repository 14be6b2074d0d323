// The nearest-neighbour choice of the archive's displacement, which walks the
// points sorted by one objective and stops early, against the choice of the
// plain scan of every pair on point sets that test its stops: fronts of 2
// objectives, sets in 3 to 5 objectives, repeated values and points, an
// objective without extent, and values that are not finite. The same for
// the choice that keeps the nearest distances from one call to the next,
// over sequences of archives that change by a few members at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/nearest_neighbour.hpp>

namespace {

// The scan of every pair, as the archive made the choice before.
int everyPair(const std::vector<double>& points, int nObj, const std::vector<char>& isCandidate,
              const std::vector<double>& extent) {
  const int n = static_cast<int>(isCandidate.size());
  int chosen = -1;
  double chosenDistance = 0.0;
  for (int i = 0; i < n; ++i) {
    if (isCandidate[static_cast<std::size_t>(i)] == 0) {
      continue;
    }
    double nearest = std::numeric_limits<double>::infinity();
    for (int j = 0; j < n; ++j) {
      if (j == i) {
        continue;
      }
      double d = 0.0;
      for (int k = 0; k < nObj; ++k) {
        const double e = extent[static_cast<std::size_t>(k)];
        if (e > 0.0) {
          d += std::fabs(points[static_cast<std::size_t>(i * nObj + k)] -
                         points[static_cast<std::size_t>(j * nObj + k)]) /
               e;
        }
      }
      if (d < nearest) {
        nearest = d;
      }
    }
    if (chosen == -1 || nearest < chosenDistance) {
      chosen = i;
      chosenDistance = nearest;
    }
  }
  return chosen;
}

std::vector<double> extentOf(const std::vector<double>& points, int nObj) {
  std::vector<double> extent(static_cast<std::size_t>(nObj), 0.0);
  const std::size_t n = points.size() / static_cast<std::size_t>(nObj);
  for (int k = 0; k < nObj; ++k) {
    double low = points[static_cast<std::size_t>(k)];
    double high = low;
    for (std::size_t i = 1; i < n; ++i) {
      const double v = points[i * static_cast<std::size_t>(nObj) + static_cast<std::size_t>(k)];
      low = v < low ? v : low;
      high = v > high ? v : high;
    }
    extent[static_cast<std::size_t>(k)] = high - low;
  }
  return extent;
}

enum class Shape { front2, randomSet, coarseValues, flatFirstObjective, notFinite, clustered };

std::vector<double> pointsOf(Shape shape, int n, int nObj, std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> points;
  for (int i = 0; i < n; ++i) {
    const double t = unit(random);
    for (int k = 0; k < nObj; ++k) {
      double v = unit(random);
      switch (shape) {
        case Shape::front2:
          v = k == 0 ? t : 1.0 - std::sqrt(t);
          break;
        case Shape::coarseValues:
          v = std::floor(v * 4.0) / 4.0;  // many equal values and equal points
          break;
        case Shape::flatFirstObjective:
          v = k == 0 ? 0.5 : v;
          break;
        case Shape::notFinite:
          if (unit(random) < 0.05) {
            v = unit(random) < 0.5 ? std::numeric_limits<double>::quiet_NaN()
                                   : std::numeric_limits<double>::infinity();
          }
          break;
        case Shape::clustered:
          v = v * v * v * v;  // dense near 0, sparse near 1: far neighbours
          break;
        case Shape::randomSet:
          break;
      }
      points.push_back(v);
    }
  }
  return points;
}

TEST(NearestNeighbour, ChoosesAsTheScanOfEveryPair) {
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const Shape shapes[] = {Shape::front2, Shape::randomSet, Shape::coarseValues,
                          Shape::flatFirstObjective, Shape::notFinite};
  for (const Shape shape : shapes) {
    for (const int nObj : {2, 3, 5}) {
      for (const int n : {1, 2, 3, 10, 100}) {
        for (int trial = 0; trial < 40; ++trial) {
          const std::vector<double> points = pointsOf(shape, n, nObj, random);
          const std::vector<double> extent = extentOf(points, nObj);
          std::vector<char> isCandidate(static_cast<std::size_t>(n));
          const double share = trial % 2 == 0 ? 1.0 : 0.3;
          for (char& c : isCandidate) {
            c = unit(random) < share ? 1 : 0;
          }
          ASSERT_EQ(microag::nearestToAnother(points, nObj, isCandidate, extent),
                    everyPair(points, nObj, isCandidate, extent))
              << "shape " << static_cast<int>(shape) << ", " << nObj << " objectives, " << n
              << " points, trial " << trial;
        }
      }
    }
  }
}

// A sequence of archives, each the last with a few members given new values
// (now and then one that moves an extreme, or many at once), chosen from by
// one NearestNeighbours: each choice is the scan's. The extents change with
// the extremes (what was known becomes a lower bound), and few candidates or
// many decide which distances are ever computed; 10 objectives and 200
// points take the scans of the many-objective path, 3 objectives and 200
// or 600 points the grid.
TEST(NearestNeighbour, KeptDistancesChooseAsTheScanAcrossChanges) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const Shape shapes[] = {Shape::front2,       Shape::randomSet,
                          Shape::coarseValues, Shape::flatFirstObjective,
                          Shape::notFinite,    Shape::clustered};
  for (const Shape shape : shapes) {
    for (const int nObj : {2, 3, 5, 10}) {
      for (const int n : {1, 2, 5, 40, 200, 600}) {
        // 200 and 600 points in 3 objectives take the grid over two of them.
        if (n == 600 && nObj != 3) {
          continue;
        }
        // With many points, few candidates, and now and then a handful,
        // whose own nearest distances decide.
        const double share = n >= 200 ? 0.05 : 0.7;
        std::vector<double> points = pointsOf(shape, n, nObj, random);
        std::vector<Individuo> members(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
          members[static_cast<std::size_t>(i)].objetivos =
              points.data() + static_cast<std::size_t>(i * nObj);
        }
        microag::NearestNeighbours kept;
        // The same, told the members' versions (a new one at each change).
        microag::NearestNeighbours versioned;
        std::vector<std::uint64_t> versions(static_cast<std::size_t>(n), 1);
        std::uint64_t lastVersion = 1;
        for (int step = 0; step < 60; ++step) {
          // Changes of 1 to 3 members mostly, of 8 now and then; their new
          // values come from the same shape, a copy of another member's now
          // and then (equal points).
          const int changes = step % 10 == 9 ? 8 : 1 + static_cast<int>(unit(random) * 3.0);
          for (int c = 0; c < changes && step > 0; ++c) {
            const auto i = static_cast<std::size_t>(unit(random) * n);
            std::vector<double> fresh = pointsOf(shape, 1, nObj, random);
            if (unit(random) < 0.05) {
              for (double& v : fresh) {
                v *= 3.0;  // beyond the others, and the grid's cells
              }
            } else if (unit(random) < 0.1) {
              const auto j = static_cast<std::size_t>(unit(random) * n);
              fresh.assign(points.begin() + static_cast<std::ptrdiff_t>(j) * nObj,
                           points.begin() + static_cast<std::ptrdiff_t>(j + 1) * nObj);
            }
            std::copy(fresh.begin(), fresh.end(),
                      points.begin() + static_cast<std::ptrdiff_t>(i) * nObj);
            versions[i] = ++lastVersion;
          }
          const std::vector<double> extent = extentOf(points, nObj);
          std::vector<char> isCandidate(static_cast<std::size_t>(n));
          for (char& c : isCandidate) {
            c = unit(random) < (n >= 200 && step % 3 == 2 ? 0.005 : share) ? 1 : 0;
          }
          const int scan = everyPair(points, nObj, isCandidate, extent);
          ASSERT_EQ(kept.choose(members.data(), n, nObj, isCandidate, extent), scan)
              << "shape " << static_cast<int>(shape) << ", " << nObj << " objectives, " << n
              << " points, step " << step;
          ASSERT_EQ(versioned.choose(members.data(), n, nObj, isCandidate, extent,
                                     step % 7 == 6 ? nullptr : versions.data()),
                    scan)
              << "with versions: shape " << static_cast<int>(shape) << ", " << nObj
              << " objectives, " << n << " points, step " << step;
        }
      }
    }
  }
}

}  // namespace
