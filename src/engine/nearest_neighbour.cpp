// The nearest neighbour of each candidate is sought along the points sorted
// by one objective, outwards from the candidate, and the walk in a direction
// stops as soon as that objective's term alone reaches the distance that
// could still matter: the nearest found so far, or the least distance of an
// earlier candidate, which a later one must undercut. The terms of a
// distance are nonnegative and computed as the plain pairwise scan computes
// them, so every distance compared is the same double, and the choice is the
// scan's, in far fewer distances (about two a candidate on a 2-objective
// front).
#include <microag/engine/nearest_neighbour.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>

#include <microag/engine/MicroAG.hpp>

namespace microag {

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// The distance when it is below `bound`, otherwise some value not below it:
// the partial sums of its nonnegative terms never fall, so the sum stops as
// soon as one reaches the bound.
double distanceBelow(const double* a, const double* b, int nObj, const std::vector<double>& extent,
                     double bound) {
  double d = 0.0;
  for (int k = 0; k < nObj; ++k) {
    const double e = extent[static_cast<std::size_t>(k)];
    if (e > 0.0) {
      d += std::fabs(a[k] - b[k]) / e;
      if (d >= bound) {
        return d;
      }
    }
  }
  return d;
}

// The whole distance, or infinity where a term makes it so (a later term
// that is not a number would make the sum NaN: either counts as no
// neighbour, since neither is below any nearest distance).
double distance(const double* a, const double* b, int nObj, const std::vector<double>& extent) {
  return distanceBelow(a, b, nObj, extent, kNone);
}

// The first candidate whose distance to its nearest other point is least.
// nearestOf(i, below) gives candidate i's nearest distance exactly when that
// is below `below`, the least distance of the earlier candidates, which a
// later one must undercut; otherwise any value not below it.
template <class NearestOf>
int firstLeast(const std::vector<char>& isCandidate, NearestOf nearestOf) {
  int chosen = -1;
  double chosenDistance = kNone;
  for (int i = 0; i < static_cast<int>(isCandidate.size()); ++i) {
    if (isCandidate[static_cast<std::size_t>(i)] == 0) {
      continue;
    }
    const double nearest = nearestOf(i, chosenDistance);
    if (chosen == -1 || nearest < chosenDistance) {
      chosen = i;
      chosenDistance = nearest;
    }
  }
  return chosen;
}

// Whether two points hold the same values, bit for bit.
bool sameBits(const double* a, const double* b, int nObj) {
  for (int k = 0; k < nObj; ++k) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + k, sizeof x);
    std::memcpy(&y, b + k, sizeof y);
    if (x != y) {
      return false;
    }
  }
  return true;
}

// The points sorted by objective k0 (ties by number), and each point's place
// in that order.
void sortAlong(const std::vector<double>& points, int nObj, int k0, std::vector<int>& order,
               std::vector<int>& place) {
  const auto n = place.size();
  const auto at = [&](int i) { return points.data() + static_cast<std::ptrdiff_t>(i) * nObj; };
  order.resize(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return at(a)[k0] < at(b)[k0] || (at(a)[k0] == at(b)[k0] && a < b);
  });
  for (std::size_t p = 0; p < n; ++p) {
    place[static_cast<std::size_t>(order[p])] = static_cast<int>(p);
  }
}

// Point i's nearest distance when it is below `below`, otherwise a value not
// below it, and in `neighbour` a point at that distance (-1 for none): the
// walk along the sorted points, outwards from i, stops in a direction as soon
// as objective k0's term alone reaches the least of `below` and the nearest
// found, which a farther point can only exceed.
double walkFrom(const std::vector<double>& points, int nObj, const std::vector<double>& extent,
                int k0, const std::vector<int>& order, const std::vector<int>& place, int i,
                double below, int& neighbour) {
  const int n = static_cast<int>(order.size());
  const auto at = [&](int j) { return points.data() + static_cast<std::ptrdiff_t>(j) * nObj; };
  const double e0 = extent[static_cast<std::size_t>(k0)];
  const double* a = at(i);
  double nearest = kNone;
  neighbour = -1;
  for (const int step : {-1, 1}) {
    for (int p = place[static_cast<std::size_t>(i)] + step; p >= 0 && p < n; p += step) {
      const int j = order[static_cast<std::size_t>(p)];
      const double* b = at(j);
      if (std::fabs(a[k0] - b[k0]) / e0 >= std::min(nearest, below)) {
        break;
      }
      const double d = distance(a, b, nObj, extent);
      if (d < nearest) {
        nearest = d;
        neighbour = j;
      }
    }
  }
  return nearest;
}

// Whether the sorted walk can order these points: every value and extent
// finite, and some objective with an extent (its number in k0).
bool walkable(const std::vector<double>& points, const std::vector<double>& extent, int& k0) {
  const auto isFinite = [](double v) { return std::isfinite(v); };
  const auto axis = std::find_if(extent.begin(), extent.end(), [](double e) { return e > 0.0; });
  k0 = static_cast<int>(axis - extent.begin());
  return std::all_of(points.begin(), points.end(), isFinite) &&
         std::all_of(extent.begin(), extent.end(), isFinite) && axis != extent.end();
}

}  // namespace

int nearestToAnother(const std::vector<double>& points, int nObj,
                     const std::vector<char>& isCandidate, const std::vector<double>& extent) {
  const int n = static_cast<int>(isCandidate.size());
  const auto at = [&](int i) { return points.data() + static_cast<std::ptrdiff_t>(i) * nObj; };
  int k0 = 0;
  if (!walkable(points, extent, k0)) {
    // Every pair, for what the sorted walk cannot order: values or extents
    // that are not finite, or no objective with an extent.
    return firstLeast(isCandidate, [&](int i, double) {
      double nearest = kNone;
      for (int j = 0; j < n; ++j) {
        const double d = j == i ? kNone : distance(at(i), at(j), nObj, extent);
        if (d < nearest) {
          nearest = d;
        }
      }
      return nearest;
    });
  }
  std::vector<int> order;
  std::vector<int> place(static_cast<std::size_t>(n));
  sortAlong(points, nObj, k0, order, place);
  return firstLeast(isCandidate, [&](int i, double below) {
    int neighbour = -1;
    return walkFrom(points, nObj, extent, k0, order, place, i, below, neighbour);
  });
}

int NearestNeighbours::choose(const Individuo* members, int n, int nObj,
                              const std::vector<char>& isCandidate,
                              const std::vector<double>& extent) {
  if (!take(members, n, nObj, extent)) {
    valid_ = false;
    return nearestToAnother(points_, nObj, isCandidate, extent);
  }
  // The distances are those of nearestToAnother, each exact: the first
  // candidate with the least is its choice.
  return firstLeast(isCandidate,
                    [&](int i, double) { return nearest_[static_cast<std::size_t>(i)]; });
}

bool NearestNeighbours::take(const Individuo* members, int n, int nObj,
                             const std::vector<double>& extent) {
  const auto bytes = static_cast<std::size_t>(nObj) * sizeof(double);
  // The same members and extents as the last choice, up to the values of a
  // few members: only the distances to those are computed anew.
  const bool same = valid_ && n == n_ && nObj == nObj_ && extent.size() == extent_.size() &&
                    std::memcmp(extent.data(), extent_.data(), extent.size() * sizeof(double)) == 0;
  n_ = n;
  nObj_ = nObj;
  points_.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(nObj));
  changed_.assign(static_cast<std::size_t>(n), 0);
  changedList_.clear();
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    double* point = points_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(nObj);
    if (!sameBits(point, members[i].objetivos, nObj)) {
      std::memcpy(point, members[i].objetivos, bytes);
      changed_[static_cast<std::size_t>(i)] = 1;
      changedList_.push_back(i);
      finite =
          finite && std::all_of(point, point + nObj, [](double v) { return std::isfinite(v); });
    }
  }
  // Updated, each changed member costs two scans of the others; past a few,
  // the sorted walk over all of them costs less.
  if (same && changedList_.empty()) {
    return true;
  }
  if (same && finite && changedList_.size() <= 4) {
    update();
    return true;
  }
  int k0 = 0;
  if (!walkable(points_, extent, k0)) {
    return false;
  }
  extent_ = extent;
  computeAll();
  valid_ = true;
  return true;
}

void NearestNeighbours::computeAll() {
  walkable(points_, extent_, k0_);
  const auto n = static_cast<std::size_t>(n_);
  nearest_.assign(n, kNone);
  neighbour_.assign(n, -1);
  if (walks()) {
    place_.resize(n);
    sortAlong(points_, nObj_, k0_, order_, place_);
    for (int i = 0; i < n_; ++i) {
      nearest_[static_cast<std::size_t>(i)] =
          walkFrom(points_, nObj_, extent_, k0_, order_, place_, i, kNone,
                   neighbour_[static_cast<std::size_t>(i)]);
    }
    return;
  }
  // Each pair once: a distance is the same double whichever point comes
  // first, as |a - b| is |b - a|.
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const double d = distanceBelow(at(static_cast<int>(i)), at(static_cast<int>(j)), nObj_,
                                     extent_, std::max(nearest_[i], nearest_[j]));
      if (d < nearest_[i]) {
        nearest_[i] = d;
        neighbour_[i] = static_cast<int>(j);
      }
      if (d < nearest_[j]) {
        nearest_[j] = d;
        neighbour_[j] = static_cast<int>(i);
      }
    }
  }
}

void NearestNeighbours::computeOne(int i) {
  const auto ui = static_cast<std::size_t>(i);
  if (walks()) {
    nearest_[ui] = walkFrom(points_, nObj_, extent_, k0_, order_, place_, i, kNone, neighbour_[ui]);
    return;
  }
  double nearest = kNone;
  int neighbour = -1;
  for (int j = 0; j < n_; ++j) {
    const double d = j == i ? kNone : distanceBelow(at(i), at(j), nObj_, extent_, nearest);
    if (d < nearest) {
      nearest = d;
      neighbour = j;
    }
  }
  nearest_[ui] = nearest;
  neighbour_[ui] = neighbour;
}

void NearestNeighbours::reorder() {
  // The changed members leave the order, then each goes back where its new
  // value puts it: the order is the one sortAlong gives.
  const auto before = [&](int a, int b) {
    return at(a)[k0_] < at(b)[k0_] || (at(a)[k0_] == at(b)[k0_] && a < b);
  };
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [&](int j) { return changed_[static_cast<std::size_t>(j)] == 1; }),
               order_.end());
  for (const int j : changedList_) {
    order_.insert(std::lower_bound(order_.begin(), order_.end(), j, before), j);
  }
  for (std::size_t p = 0; p < order_.size(); ++p) {
    place_[static_cast<std::size_t>(order_[p])] = static_cast<int>(p);
  }
}

void NearestNeighbours::update() {
  // A member that did not change keeps its nearest distance unless its
  // neighbour changed (it is then computed anew, as a changed member's is)
  // or a changed member is now nearer.
  stale_.clear();
  for (int i = 0; i < n_; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const int neighbour = neighbour_[ui];
    if (changed_[ui] == 0 && neighbour != -1 &&
        changed_[static_cast<std::size_t>(neighbour)] != 0) {
      stale_.push_back(i);
      changed_[ui] = 2;
    }
  }
  const double e0 = extent_[static_cast<std::size_t>(k0_)];
  const auto step = static_cast<std::size_t>(nObj_);
  for (const int j : changedList_) {
    const double* b = at(j);
    const double* a = points_.data();
    for (std::size_t i = 0; i < static_cast<std::size_t>(n_); ++i, a += step) {
      // Objective k0_'s term alone at or above the nearest: the whole
      // distance is too (the cheaper test where the walks are used).
      if (changed_[i] != 0 || (walks() && std::fabs(a[k0_] - b[k0_]) / e0 >= nearest_[i])) {
        continue;
      }
      const double d = walks() ? distance(a, b, nObj_, extent_)
                               : distanceBelow(a, b, nObj_, extent_, nearest_[i]);
      if (d < nearest_[i]) {
        nearest_[i] = d;
        neighbour_[i] = j;
      }
    }
  }
  if (walks()) {
    reorder();
  }
  for (const int i : changedList_) {
    computeOne(i);
  }
  for (const int i : stale_) {
    computeOne(i);
  }
}

}  // namespace microag
