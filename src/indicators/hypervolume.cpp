#include <microag/indicators/hypervolume.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "indicators/staircase.hpp"

namespace microag {
namespace {

// Every function below takes points that are better than the reference point
// r in every objective, and finite.
double hypervolumeOf(const Front& points, const double* r);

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
double hypervolume2(const Front& points, const double* r) {
  std::vector<std::pair<double, double>> p;
  p.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    p.emplace_back(points[i][0], points[i][1]);
  }
  std::sort(p.begin(), p.end());
  double area = 0.0;
  double bestY = r[1];
  for (const auto& [x, y] : p) {
    if (y < bestY) {
      area += (r[0] - x) * (bestY - y);
      bestY = y;
    }
  }
  return area;
}

// In z order, the area that the points seen so far dominate in (x, y) is
// kept up to date as each point joins the staircase; between two values of
// z that area is the cross-section of the volume.
double hypervolume3(const Front& points, const double* r) {
  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return points[a][2] < points[b][2]; });

  Staircase<> staircase;
  std::vector<std::pair<double, double>> removed;
  double area = 0.0;
  double volume = 0.0;
  double zPrevious = points[order.front()][2];
  for (const std::size_t i : order) {
    const double x = points[i][0];
    const double y = points[i][1];
    volume += area * (points[i][2] - zPrevious);
    zPrevious = points[i][2];
    if (staircase.cover(x, y)) {
      continue;
    }
    const auto* previous = staircase.previous(x);
    const double yPrevious = previous == nullptr ? r[1] : previous->second.y;
    removed.clear();
    staircase.add(x, y, {},
                  [&](double qx, const Staircase<>::Stair& q) { removed.emplace_back(qx, q.y); });
    const auto* next = staircase.next(x);
    const double xNext = next == nullptr ? r[0] : next->first;
    // The new point dominates the rectangle [x, xNext) x [y, yPrevious),
    // less the part of it that the points it replaced already dominated.
    double alreadyCovered = 0.0;
    for (std::size_t j = 0; j < removed.size(); ++j) {
      const double xEnd = j + 1 < removed.size() ? removed[j + 1].first : xNext;
      alreadyCovered += (xEnd - removed[j].first) * (yPrevious - removed[j].second);
    }
    area += (xNext - x) * (yPrevious - y) - alreadyCovered;
  }
  return volume + area * (r[2] - zPrevious);
}

// Points taken worst first in the last objective: the part of point p that
// none of the later points dominates is its slab r[m-1] - p[m-1] thick times
// its box in the other objectives less the hypervolume, in those objectives,
// of the later points limited to p (each objective the worse of the two).
double hypervolumeWfg(const Front& points, const double* r) {
  const std::size_t m = points.nObj();
  const std::size_t last = m - 1;
  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return points[a][last] > points[b][last]; });

  double volume = 0.0;
  std::vector<double> limit(last);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const double* p = points[order[k]];
    Front bounded(last);
    for (std::size_t j = k + 1; j < order.size(); ++j) {
      const double* q = points[order[j]];
      for (std::size_t d = 0; d < last; ++d) {
        limit[d] = std::max(p[d], q[d]);
      }
      bounded.add(limit.data());
    }
    const double exclusive =
        boxVolume(p, r, last) - (bounded.isEmpty() ? 0.0 : hypervolumeOf(nonDominated(bounded), r));
    volume += (r[last] - p[last]) * exclusive;
  }
  return volume;
}

double hypervolumeOf(const Front& points, const double* r) {
  switch (points.nObj()) {
    case 1:
      return hypervolume1(points, r);
    case 2:
      return hypervolume2(points, r);
    case 3:
      return hypervolume3(points, r);
    default:
      return hypervolumeWfg(points, r);
  }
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
  // Dominated points add nothing; beyond three objectives dropping them first
  // saves the WFG recursion most of its work.
  return hypervolumeOf(m > 3 ? nonDominated(contribute) : contribute, r);
}

}  // namespace microag
