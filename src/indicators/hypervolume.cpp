#include <microag/indicators/hypervolume.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <memory_resource>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

namespace microag {
namespace {

// Every function below takes points that are better than the reference point
// r in every objective, and finite. Beyond two objectives they are rows of
// doubles, one point after another.

// The buffers of one call, reused by every step of the recursion so that it
// allocates only while they grow: one set per number of objectives, and a
// pool for the nodes of the staircases.
struct Workspace {
  struct Level {
    std::vector<std::size_t> order;
    std::vector<double> limited;
    std::vector<std::size_t> kept;
    std::vector<char> keep;
    std::vector<double> front;
  };
  struct Point3 {
    double x;
    double y;
    double z;
  };
  explicit Workspace(std::size_t m) : levels(m + 1), stairs(&pool) {}
  std::vector<Level> levels;
  struct Row3 {
    Point3 p;
    std::size_t index;
  };
  std::vector<Point3> sorted;
  std::vector<Row3> rows;
  std::pmr::unsynchronized_pool_resource pool;
  std::pmr::map<double, double> stairs;  // x -> y, y falling as x grows
};

double hypervolumeOfRows(const double* points, std::size_t n, std::size_t m, const double* r,
                         Workspace& ws);

double boxVolume(const double* p, const double* r, std::size_t m) {
  double v = 1.0;
  for (std::size_t k = 0; k < m; ++k) {
    v *= r[k] - p[k];
  }
  return v;
}

double hypervolume1(const Front& points, const double* r) {
  double best = r[0];
  for (std::size_t i = 0; i < points.size(); ++i) {
    best = std::min(best, points[i][0]);
  }
  return r[0] - best;
}

// In x order, each point that lowers the best y so far adds the strip
// between its y and that best y.
double hypervolume2(std::vector<std::pair<double, double>>& points, const double* r) {
  std::sort(points.begin(), points.end());
  double area = 0.0;
  double bestY = r[1];
  for (const auto& [x, y] : points) {
    if (y < bestY) {
      area += (r[0] - x) * (bestY - y);
      bestY = y;
    }
  }
  return area;
}

// In z order, the area that the points seen so far dominate in (x, y) is
// kept up to date as each point joins the staircase; between two values of
// z that area is the cross-section of the volume. One search of the
// staircase per point finds whether a stair covers it, the stair before it
// and the stairs it replaces.
double hypervolume3(const double* points, std::size_t n, const double* r, Workspace& ws) {
  auto& sorted = ws.sorted;
  sorted.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    sorted[i] = {points[3 * i], points[3 * i + 1], points[3 * i + 2]};
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const Workspace::Point3& a, const Workspace::Point3& b) { return a.z < b.z; });

  auto& stairs = ws.stairs;
  stairs.clear();
  double area = 0.0;
  double volume = 0.0;
  double zPrevious = sorted.front().z;
  for (const auto& [x, y, z] : sorted) {
    volume += area * (z - zPrevious);
    zPrevious = z;
    auto it = stairs.lower_bound(x);
    // The stair at x, or else the one before x, is the lowest at or before x.
    const bool atX = it != stairs.end() && !(x < it->first);
    if (atX ? it->second <= y : it != stairs.begin() && std::prev(it)->second <= y) {
      continue;
    }
    const double yPrevious = it == stairs.begin() ? r[1] : std::prev(it)->second;
    // The new point dominates the rectangle [x, xNext) x [y, yPrevious),
    // less the part of it that the stairs it replaces already dominated.
    double alreadyCovered = 0.0;
    while (it != stairs.end() && it->second >= y) {
      const auto following = std::next(it);
      const double xEnd = following == stairs.end() ? r[0] : following->first;
      alreadyCovered += (xEnd - it->first) * (yPrevious - it->second);
      it = stairs.erase(it);
    }
    const double xNext = it == stairs.end() ? r[0] : it->first;
    stairs.emplace_hint(it, x, y);
    area += (xNext - x) * (yPrevious - y) - alreadyCovered;
  }
  return volume + area * (r[2] - zPrevious);
}

// Marks in `keep` the rows of `points` that no other row dominates, and of
// equal rows the first, by comparing each row with the rows kept so far.
// Stops, returning false, when more than `limit` rows would be kept.
// M is the number of objectives when the compiler may unroll the comparison
// (0: m at run time).
template <std::size_t M>
bool markByComparisons(const double* points, std::size_t n, std::size_t m, std::size_t limit,
                       Workspace::Level& level) {
  if constexpr (M != 0) {
    m = M;
  }
  auto& keep = level.keep;
  auto& kept = level.kept;
  keep.assign(n, 0);
  kept.clear();
  // A row that some kept row is no worse than in every objective goes (it is
  // dominated or a later copy); otherwise it takes the place of the kept rows
  // that it is no worse than, which it then dominates.
  for (std::size_t i = 0; i < n; ++i) {
    const double* p = points + i * m;
    bool covered = false;
    std::size_t j = 0;
    while (j < kept.size()) {
      const double* q = points + kept[j] * m;
      bool qNoWorse = true;
      bool pNoWorse = true;
      if constexpr (M != 0) {
        for (std::size_t k = 0; k < M; ++k) {
          qNoWorse &= q[k] <= p[k];
          pNoWorse &= p[k] <= q[k];
        }
      } else {
        for (std::size_t k = 0; k < m && (qNoWorse || pNoWorse); ++k) {
          qNoWorse = qNoWorse && q[k] <= p[k];
          pNoWorse = pNoWorse && p[k] <= q[k];
        }
      }
      if (qNoWorse) {
        // The row that covers one often covers the next ones too: it is
        // tried first from then on.
        std::swap(kept[j], kept.front());
        covered = true;
        break;
      }
      if (pNoWorse) {
        keep[kept[j]] = 0;
        kept[j] = kept.back();
        kept.pop_back();
      } else {
        ++j;
      }
    }
    if (!covered) {
      if (kept.size() == limit) {
        return false;
      }
      keep[i] = 1;
      kept.push_back(i);
    }
  }
  return true;
}

// The same marks for rows of 3 objectives, by a sweep in lexicographic order
// over a staircase of the last two: in that order every row before one is no
// worse in the first objective, so it is covered when one of them is no worse
// in the other two.
void markBySweep(const double* points, std::size_t n, Workspace::Level& level, Workspace& ws) {
  auto& keep = level.keep;
  keep.assign(n, 0);
  auto& rows = ws.rows;
  rows.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    rows[i] = {{points[3 * i], points[3 * i + 1], points[3 * i + 2]}, i};
  }
  std::sort(rows.begin(), rows.end(), [](const Workspace::Row3& a, const Workspace::Row3& b) {
    return a.p.x != b.p.x   ? a.p.x < b.p.x
           : a.p.y != b.p.y ? a.p.y < b.p.y
           : a.p.z != b.p.z ? a.p.z < b.p.z
                            : a.index < b.index;
  });
  auto& stairs = ws.stairs;
  stairs.clear();
  for (const auto& [point, i] : rows) {
    const double f2 = point.y;
    const double f3 = point.z;
    auto above = stairs.upper_bound(f2);
    if (above != stairs.begin() && std::prev(above)->second <= f3) {
      continue;
    }
    keep[i] = 1;
    auto first = above;
    if (first != stairs.begin() && !(std::prev(first)->first < f2)) {
      --first;
    }
    auto last = first;
    while (last != stairs.end() && last->second >= f3) {
      ++last;
    }
    stairs.erase(first, last);
    stairs.emplace(f2, f3);
  }
}

// The rows that no other row dominates, of equal rows the first. Limited
// points mostly leave few such rows, which comparisons find fastest; in 3
// objectives, when many are left, the sweep takes over.
void markNonDominated(const double* points, std::size_t n, std::size_t m, Workspace::Level& level,
                      Workspace& ws) {
  constexpr std::size_t kManyRows = 32;
  switch (m) {
    case 3:
      if (!markByComparisons<3>(points, n, m, kManyRows, level)) {
        markBySweep(points, n, level, ws);
      }
      break;
    case 4:
      markByComparisons<4>(points, n, m, n, level);
      break;
    case 5:
      markByComparisons<5>(points, n, m, n, level);
      break;
    default:
      markByComparisons<0>(points, n, m, n, level);
  }
}

// Points taken worst first in the last objective: the part of point p that
// none of the later points dominates is its slab r[m-1] - p[m-1] thick times
// its box in the other objectives less the hypervolume, in those objectives,
// of the non-dominated points among the later points limited to p (each
// objective the worse of the two), kept in their order.
double hypervolumeWfg(const double* points, std::size_t n, std::size_t m, const double* r,
                      Workspace& ws) {
  const std::size_t last = m - 1;
  auto& level = ws.levels[m];
  auto& order = level.order;
  order.resize(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return points[a * m + last] > points[b * m + last];
  });

  auto& below = ws.levels[last];
  double volume = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const double* p = points + order[k] * m;
    const std::size_t count = n - k - 1;
    double covered = 0.0;
    if (count > 0) {
      auto& limited = level.limited;
      limited.resize(count * last);
      double* out = limited.data();
      for (std::size_t j = k + 1; j < n; ++j) {
        const double* q = points + order[j] * m;
        for (std::size_t d = 0; d < last; ++d) {
          *out++ = std::max(p[d], q[d]);
        }
      }
      markNonDominated(limited.data(), count, last, below, ws);
      auto& front = below.front;
      front.clear();
      std::size_t kept = 0;
      for (std::size_t i = 0; i < count; ++i) {
        if (below.keep[i] != 0) {
          front.insert(front.end(), limited.begin() + static_cast<std::ptrdiff_t>(i * last),
                       limited.begin() + static_cast<std::ptrdiff_t>((i + 1) * last));
          ++kept;
        }
      }
      // The recursion writes to none of this level's buffers nor to front.
      covered = hypervolumeOfRows(front.data(), kept, last, r, ws);
    }
    volume += (r[last] - p[last]) * (boxVolume(p, r, last) - covered);
  }
  return volume;
}

double hypervolumeOfRows(const double* points, std::size_t n, std::size_t m, const double* r,
                         Workspace& ws) {
  return m == 3 ? hypervolume3(points, n, r, ws) : hypervolumeWfg(points, n, m, r, ws);
}

void validateReferencePoint(const Front& front, const std::vector<double>& r) {
  if (r.empty()) {
    throw std::invalid_argument("the reference point has no objectives");
  }
  if (!front.isEmpty() && r.size() != front.nObj()) {
    throw std::invalid_argument("the reference point has " + std::to_string(r.size()) +
                                " objectives and the front " + std::to_string(front.nObj()));
  }
  for (std::size_t k = 0; k < r.size(); ++k) {
    if (!std::isfinite(r[k])) {
      throw std::invalid_argument("objective " + std::to_string(k + 1) +
                                  " of the reference point is not a finite number");
    }
  }
}

}  // namespace

double hypervolume(const Front& front, const std::vector<double>& referencePoint) {
  validateReferencePoint(front, referencePoint);
  const std::size_t m = referencePoint.size();
  const double* r = referencePoint.data();
  if (m == 2) {
    // The points go straight to the sweep's pairs, without a front between.
    std::vector<std::pair<double, double>> points;
    points.reserve(front.size());
    for (std::size_t i = 0; i < front.size(); ++i) {
      const double* p = front[i];
      if (!(p[0] < r[0] && p[1] < r[1])) {  // also for NaN
        continue;
      }
      if (!isFinite(p, m)) {
        return std::numeric_limits<double>::infinity();
      }
      points.emplace_back(p[0], p[1]);
    }
    return hypervolume2(points, r);
  }
  Front contribute(m);
  for (std::size_t i = 0; i < front.size(); ++i) {
    const double* p = front[i];
    bool betterThanR = true;
    for (std::size_t k = 0; k < m; ++k) {
      betterThanR = betterThanR && p[k] < r[k];  // false for NaN
    }
    if (!betterThanR) {
      continue;
    }
    if (!isFinite(p, m)) {
      return std::numeric_limits<double>::infinity();
    }
    contribute.add(p);
  }
  if (contribute.isEmpty()) {
    return 0.0;
  }
  if (m == 1) {
    return hypervolume1(contribute, r);
  }
  Workspace ws(m);
  if (m == 3) {
    return hypervolume3(contribute.values().data(), contribute.size(), r, ws);
  }
  // Dominated points add nothing; dropping them first saves the WFG recursion
  // most of its work.
  const Front kept = nonDominated(contribute);
  return hypervolumeWfg(kept.values().data(), kept.size(), m, r, ws);
}

}  // namespace microag
