// The nearest-neighbour displacement rule of a full archive (archive.hpp):
// the best member in each objective is never given up, and the member
// displaced among those of the most crowded cells is the one nearest to
// another member, not the first of the lowest-numbered cell, so that the ends
// of the front are not eroded one after another.
//
// The nearest neighbour of each candidate (nearest_neighbour.hpp) is sought
// along the points sorted by one objective, outwards from the candidate, and
// the walk in a direction stops as soon as that objective's term alone
// reaches the distance that could still matter: the nearest found so far, or
// the least distance of an earlier candidate, which a later one must
// undercut. The terms of a distance are nonnegative and computed as the plain
// pairwise scan computes them, so every distance compared is the same double,
// and the choice is the scan's, in far fewer distances (about two a candidate
// on a 2-objective front).
#include <microag/engine/nearest_neighbour.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include <microag/engine/archive.hpp>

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
                              const std::vector<double>& extent, const std::uint64_t* versions) {
  if (!take(members, n, nObj, extent, versions)) {
    valid_ = false;
    return nearestToAnother(points_, nObj, isCandidate, extent);
  }
  // The first candidate with the least nearest distance, as firstLeast
  // finds it. Until one is chosen, the distance to beat is anything above
  // `most`, which that least distance does not exceed: the least of the
  // candidates' nearest distances known, or where none is known, a distance
  // from the first candidate with one to the member last found nearest to
  // it. A candidate known to be no nearer than the distance to beat is not
  // walked. (`most` is needed only when the first candidate is not known.)
  const auto leastAbove = [&] {
    double most = kNone;
    for (int i = 0; i < n; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      if (isCandidate[ui] != 0 && known_[ui] == kExact) {
        most = std::min(most, nearest_[ui]);
      }
    }
    for (int i = 0; i < n && most == kNone; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      if (isCandidate[ui] != 0 && neighbour_[ui] != -1) {
        most = distance(at(i), at(neighbour_[ui]), nObj_, extent_);
      }
    }
    return most == kNone ? kNone : std::nextafter(most, kNone);
  };
  int chosen = -1;
  int firstCandidate = -1;
  double chosenDistance = kNone;
  double first = -1.0;  // not yet found
  for (int i = 0; i < n; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    if (isCandidate[ui] == 0) {
      continue;
    }
    firstCandidate = firstCandidate == -1 ? i : firstCandidate;
    if (chosen == -1 && known_[ui] == kExact) {
      chosen = i;
      chosenDistance = nearest_[ui];
      continue;
    }
    if (chosen == -1 && first < 0.0) {
      first = leastAbove();
    }
    const double beat = chosen == -1 ? first : chosenDistance;
    const double nearest =
        known_[ui] == kExact || nearest_[ui] >= beat ? nearest_[ui] : computeOne(i, kNone);
    if (nearest < beat) {
      chosen = i;
      chosenDistance = nearest;
    }
  }
  // None below `first`: every candidate has no neighbour, and the first is
  // chosen.
  return chosen == -1 ? firstCandidate : chosen;
}

bool NearestNeighbours::take(const Individuo* members, int n, int nObj,
                             const std::vector<double>& extent, const std::uint64_t* versions) {
  const auto bytes = static_cast<std::size_t>(nObj) * sizeof(double);
  // The same members as the last choice, up to the values of a few: the
  // sorted order is brought up to date rather than sorted again, and with
  // the same extents only the distances to those members are computed anew.
  const bool shaped = valid_ && n == n_ && nObj == nObj_;
  const bool same = shaped && extent.size() == extent_.size() &&
                    std::memcmp(extent.data(), extent_.data(), extent.size() * sizeof(double)) == 0;
  // With the versions of the last choice for the same members, a member of
  // the same version holds the same values.
  const bool versioned =
      versions != nullptr && shaped && versions_.size() == static_cast<std::size_t>(n);
  n_ = n;
  nObj_ = nObj;
  points_.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(nObj));
  changed_.assign(static_cast<std::size_t>(n), 0);
  changedList_.clear();
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    if (versioned) {
      std::uint64_t& version = versions_[static_cast<std::size_t>(i)];
      if (versions[i] == version) {
        continue;
      }
      version = versions[i];
    }
    double* point = points_.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(nObj);
    if (!sameBits(point, members[i].objetivos, nObj)) {
      std::memcpy(point, members[i].objetivos, bytes);
      changed_[static_cast<std::size_t>(i)] = 1;
      changedList_.push_back(i);
      finite =
          finite && std::all_of(point, point + nObj, [](double v) { return std::isfinite(v); });
    }
  }
  if (versions == nullptr) {
    versions_.clear();
  } else if (!versioned) {
    versions_.assign(versions, versions + n);
  }
  // Updated, each changed member costs a scan of the members known; past a
  // few, forgetting them all costs less.
  if (same && changedList_.empty()) {
    return true;
  }
  if (same && finite && changedList_.size() <= 4) {
    update();
    return true;
  }
  if (shaped && finite && changedList_.size() <= 4 && rescale(extent)) {
    update();
    return true;
  }
  int k0 = 0;
  if (!walkable(points_, extent, k0)) {
    return false;
  }
  // The order along objective k0 does not depend on the extents.
  const bool reorderable = shaped && k0 == k0_ && changedList_.size() <= 16;
  extent_ = extent;
  k0_ = k0;
  forgetAll(reorderable);
  valid_ = true;
  return true;
}

bool NearestNeighbours::rescale(const std::vector<double>& extent) {
  // Each term of a distance is |a_k - b_k| / extent_k, so with new extents
  // every distance is at least the old one times the least ratio of an old
  // extent to its new one, less the rounding of either (a relative 1e-10
  // covers it many times over): what was known becomes a lower bound. The
  // same objectives must have an extent, every one finite.
  if (extent.size() != extent_.size()) {
    return false;
  }
  double least = kNone;
  for (std::size_t k = 0; k < extent.size(); ++k) {
    const double was = extent_[k];
    const double is = extent[k];
    if (!std::isfinite(is) || (was > 0.0) != (is > 0.0)) {
      return false;
    }
    if (is > 0.0) {
      least = std::min(least, was / is);
    }
  }
  const double factor = least * (1.0 - 1e-10);
  if (!(factor > 0.0) || !std::isfinite(factor)) {
    return false;
  }
  for (const int i : knownList_) {
    const auto ui = static_cast<std::size_t>(i);
    nearest_[ui] *= factor;
    known_[ui] = kAtLeast;
  }
  extent_ = extent;
  return true;
}

void NearestNeighbours::forgetAll(bool reorderable) {
  const auto n = static_cast<std::size_t>(n_);
  nearest_.assign(n, 0.0);
  neighbour_.assign(n, -1);
  known_.assign(n, kUnknown);
  knownList_.clear();
  // The grid, where it applies, takes the place of the sorted order.
  buildGrid();
  if (walks() && !gridded()) {
    if (reorderable && ordered_) {
      reorder();
    } else {
      place_.resize(n);
      sortAlong(points_, nObj_, k0_, order_, place_);
    }
  }
  ordered_ = walks() && !gridded();
}

void NearestNeighbours::buildGrid() {
  cellOf_.clear();
  k1_ = k0_ + 1;
  while (k1_ < nObj_ && !(extent_[static_cast<std::size_t>(k1_)] > 0.0)) {
    ++k1_;
  }
  if (nObj_ != 3 || n_ < kGridMembers || k1_ >= nObj_) {
    return;
  }
  side_ = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n_))));
  for (int axis = 0; axis < 2; ++axis) {
    const int k = axis == 0 ? k0_ : k1_;
    double low = at(0)[k];
    double high = low;
    for (int i = 1; i < n_; ++i) {
      low = std::min(low, at(i)[k]);
      high = std::max(high, at(i)[k]);
    }
    // The members' values are finite and spread along k (its extent is
    // above 0); the margin covers many times the rounding of a cell's
    // number and of its edges.
    gridLow_[axis] = low;
    gridWidth_[axis] = (high - low) / side_;
    gridMargin_[axis] = 1e-9 * (std::fabs(low) + std::fabs(high));
    if (!(gridWidth_[axis] > 0.0) || !std::isfinite(gridWidth_[axis])) {
      return;
    }
  }
  cells_.assign(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), {});
  cellOf_.assign(static_cast<std::size_t>(n_), 0);
  for (int i = 0; i < n_; ++i) {
    placeInGrid(i);
  }
}

int NearestNeighbours::cellAlong(int axis, double value) const {
  const double t = (value - gridLow_[axis]) / gridWidth_[axis];
  return t < 1.0 ? 0 : t >= side_ - 1 ? side_ - 1 : static_cast<int>(t);
}

double NearestNeighbours::termBound(int axis, int c, double v) const {
  // A point of the cell lies within its edges (the outermost cells
  // unbounded outwards); |v - b| is at least v's distance to the nearer
  // edge, and the subtraction and division keep that order.
  const double e = extent_[static_cast<std::size_t>(axis == 0 ? k0_ : k1_)];
  if (c > 0) {
    const double lower = gridLow_[axis] + c * gridWidth_[axis] - gridMargin_[axis];
    if (v < lower) {
      return (lower - v) / e;
    }
  }
  if (c < side_ - 1) {
    const double upper = gridLow_[axis] + (c + 1) * gridWidth_[axis] + gridMargin_[axis];
    if (v > upper) {
      return (v - upper) / e;
    }
  }
  return 0.0;
}

void NearestNeighbours::placeInGrid(int i) {
  const int cell = cellAlong(1, at(i)[k1_]) * side_ + cellAlong(0, at(i)[k0_]);
  cellOf_[static_cast<std::size_t>(i)] = cell;
  cells_[static_cast<std::size_t>(cell)].push_back(i);
}

void NearestNeighbours::removeFromGrid(int i) {
  std::vector<int>& cell = cells_[static_cast<std::size_t>(cellOf_[static_cast<std::size_t>(i)])];
  *std::find(cell.begin(), cell.end(), i) = cell.back();
  cell.pop_back();
}

double NearestNeighbours::searchGrid(int i, double below, int& neighbour) const {
  // Every point of a cell is at least the cell's two terms' bounds away
  // (the distance adds k0_'s term and k1_'s first, then terms not below 0),
  // and every point of ring r at least the least of its four sides' single
  // bounds: a cell, or a ring, no nearer than the least of `below` and the
  // nearest found is passed over, as walkFrom passes over the points beyond
  // its stop.
  const double* a = at(i);
  const int cx = cellAlong(0, a[k0_]);
  const int cy = cellAlong(1, a[k1_]);
  double nearest = kNone;
  neighbour = -1;
  const auto visit = [&](int x, int y) {
    const double bound = termBound(0, x, a[k0_]) + termBound(1, y, a[k1_]);
    if (bound >= std::min(nearest, below)) {
      return;
    }
    for (const int j : cells_[static_cast<std::size_t>(y * side_ + x)]) {
      if (j == i) {
        continue;
      }
      const double d = distance(a, at(j), nObj_, extent_);
      if (d < nearest) {
        nearest = d;
        neighbour = j;
      }
    }
  };
  visit(cx, cy);
  for (int r = 1;; ++r) {
    double ring = kNone;
    if (cx - r >= 0) {
      ring = std::min(ring, termBound(0, cx - r, a[k0_]));
    }
    if (cx + r < side_) {
      ring = std::min(ring, termBound(0, cx + r, a[k0_]));
    }
    if (cy - r >= 0) {
      ring = std::min(ring, termBound(1, cy - r, a[k1_]));
    }
    if (cy + r < side_) {
      ring = std::min(ring, termBound(1, cy + r, a[k1_]));
    }
    if (ring >= std::min(nearest, below)) {
      return nearest;  // also when no cell is left (ring is infinite)
    }
    const int x0 = std::max(cx - r, 0);
    const int x1 = std::min(cx + r, side_ - 1);
    for (int x = x0; x <= x1; ++x) {
      if (cy - r >= 0) {
        visit(x, cy - r);
      }
      if (cy + r < side_) {
        visit(x, cy + r);
      }
    }
    const int y0 = std::max(cy - r + 1, 0);
    const int y1 = std::min(cy + r - 1, side_ - 1);
    for (int y = y0; y <= y1; ++y) {
      if (cx - r >= 0) {
        visit(cx - r, y);
      }
      if (cx + r < side_) {
        visit(cx + r, y);
      }
    }
  }
}

double NearestNeighbours::computeOne(int i, double below) {
  const auto ui = static_cast<std::size_t>(i);
  double nearest = kNone;
  int neighbour = -1;
  if (gridded()) {
    nearest = searchGrid(i, below, neighbour);
  } else if (walks()) {
    nearest = walkFrom(points_, nObj_, extent_, k0_, order_, place_, i, below, neighbour);
  } else {
    // A distance at or above the least of the nearest so far and `below`
    // is not needed exactly.
    for (int j = 0; j < n_; ++j) {
      const double bound = std::min(nearest, below);
      const double d = j == i ? kNone : distanceBelow(at(i), at(j), nObj_, extent_, bound);
      if (d < bound) {
        nearest = d;
        neighbour = j;
      }
    }
  }
  // Below `below`, every point not measured exactly is at least as far;
  // otherwise none is nearer than `below`.
  if (known_[ui] == kUnknown) {
    knownList_.push_back(i);
  }
  if (nearest < below) {
    nearest_[ui] = nearest;
    neighbour_[ui] = neighbour;
    known_[ui] = kExact;
  } else {
    nearest_[ui] = below;
    known_[ui] = kAtLeast;
  }
  return nearest;
}

void NearestNeighbours::reorder() {
  // The changed members leave the order, then each goes back where its new
  // value puts it: the order is the one sortAlong gives.
  const auto before = [&](int a, int b) {
    return at(a)[k0_] < at(b)[k0_] || (at(a)[k0_] == at(b)[k0_] && a < b);
  };
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [&](int j) { return changed_[static_cast<std::size_t>(j)] != 0; }),
               order_.end());
  for (const int j : changedList_) {
    order_.insert(std::lower_bound(order_.begin(), order_.end(), j, before), j);
  }
  for (std::size_t p = 0; p < order_.size(); ++p) {
    place_[static_cast<std::size_t>(order_[p])] = static_cast<int>(p);
  }
}

void NearestNeighbours::update() {
  // A member that did not change keeps what is known of its nearest
  // distance, but where its neighbour changed that is only a lower bound:
  // the others that did not change are no nearer. A changed member nearer
  // than a lower bound, or than the nearest, is the nearest.
  for (const int i : changedList_) {
    known_[static_cast<std::size_t>(i)] = kUnknown;
  }
  std::size_t kept = 0;
  for (const int i : knownList_) {
    const auto ui = static_cast<std::size_t>(i);
    const int neighbour = neighbour_[ui];
    if (known_[ui] == kExact && neighbour != -1 &&
        changed_[static_cast<std::size_t>(neighbour)] != 0) {
      known_[ui] = kAtLeast;
    }
    if (known_[ui] != kUnknown) {
      knownList_[kept++] = i;
    } else {
      nearest_[ui] = 0.0;
    }
  }
  knownList_.resize(kept);
  const double e0 = extent_[static_cast<std::size_t>(k0_)];
  for (const int j : changedList_) {
    const double* b = at(j);
    for (const int i : knownList_) {
      const auto ui = static_cast<std::size_t>(i);
      const double* a = at(i);
      // Objective k0_'s term alone at or above the nearest: the whole
      // distance is too (the cheaper test where the walks are used).
      if (walks() && std::fabs(a[k0_] - b[k0_]) / e0 >= nearest_[ui]) {
        continue;
      }
      const double d = walks() ? distance(a, b, nObj_, extent_)
                               : distanceBelow(a, b, nObj_, extent_, nearest_[ui]);
      if (d < nearest_[ui]) {
        nearest_[ui] = d;
        neighbour_[ui] = j;
        known_[ui] = kExact;
      }
    }
  }
  if (ordered_) {
    reorder();
  }
  if (gridded()) {
    for (const int j : changedList_) {
      removeFromGrid(j);
      placeInGrid(j);
    }
  }
}

}  // namespace microag

namespace {

// Each objective's lowest value (its first member on ties) and highest
// value over the members, in one pass over them. With N objectives known at
// compile time (N > 0) the running values are local, and stay in registers;
// with N = 0 they are the nObj entries of the arrays given.
template <int N>
void scanBounds(const Individuo* members, int n, int nObj, double* lowest, double* highest,
                int* best) {
  const int m = N > 0 ? N : nObj;
  double localLowest[N > 0 ? N : 1];
  double localHighest[N > 0 ? N : 1];
  int localBest[N > 0 ? N : 1];
  double* lo = N > 0 ? localLowest : lowest;
  double* hi = N > 0 ? localHighest : highest;
  int* at = N > 0 ? localBest : best;
  for (int k = 0; k < m; ++k) {
    lo[k] = members[0].objetivos[k];
    hi[k] = lo[k];
    at[k] = 0;
  }
  for (int i = 1; i < n; ++i) {
    const double* values = members[i].objetivos;
    for (int k = 0; k < m; ++k) {
      const double value = values[k];
      if (value < lo[k]) {
        at[k] = i;
        lo[k] = value;
      }
      if (value > hi[k]) {
        hi[k] = value;
      }
    }
  }
  if (N > 0) {
    for (int k = 0; k < m; ++k) {
      lowest[k] = lo[k];
      highest[k] = hi[k];
      best[k] = at[k];
    }
  }
}

// Each objective's lowest value, its first member and largest value after
// member k's values go from `before` to `after`, as the scan of the members
// finds them; false where the scan is needed: a largest value given up or
// tied (a tie of zeros keeps the first member's sign), the best member's
// value raised, or a value that is not a number.
bool updateBounds(double* lowest, double* highest, int* best, const double* before,
                  const double* after, int nObj, int k) {
  for (int j = 0; j < nObj; ++j) {
    const double was = before[j];
    const double is = after[j];
    if (std::isnan(was) || std::isnan(is) || std::isnan(lowest[j]) || std::isnan(highest[j])) {
      return false;
    }
    if (best[j] == k) {
      // Still below every other member's value, unless raised.
      if (is > was) {
        return false;
      }
      lowest[j] = is;
    } else if (is < lowest[j] || (is == lowest[j] && k < best[j])) {
      best[j] = k;
      lowest[j] = is;
    }
    if (is > highest[j]) {
      highest[j] = is;
    } else if (is == highest[j] || was == highest[j]) {
      return false;
    }
  }
  return true;
}

}  // namespace

namespace microag {

namespace {

class NearestNeighbourRule : public DisplacementRule {
 public:
  void displace(Archive& archive, Individuo* candidate) override;

 private:
  // Fills the candidates from the archive.
  void findCandidates(const Archive& a);
  // The member chosen among the candidates, or -1.
  int choose(const Archive& a);

  // The members' nearest distances, kept from one displacement to the next.
  NearestNeighbours nearestNeighbours_;
  // What the displacement reads from the archive for a choice, in buffers
  // kept from one choice to the next.
  std::vector<char> kept_;         // per member: the best in an objective
  std::vector<int> counts_;        // per member: its cell's count
  std::vector<char> isCandidate_;  // per member: it may be displaced
  std::vector<double> extent_;     // per objective: largest value - best value
  std::vector<double> lowest_;     // per objective: the best value, its member
  std::vector<int> best_;
  std::vector<double> highest_;  // per objective: the largest value
  int crowdest_ = -1;            // the largest count of an unprotected member
  bool any_ = false;             // some member may go
  // While the versions are trusted, the archive's count of changes and its
  // size when they were found: with both the same, they still hold.
  bool known_ = false;
  std::uint64_t changes_ = 0;
  int members_ = -1;
  // Likewise for the counts and for the bests and largest values alone,
  // which the displacement brings up to date after the write it makes.
  bool countsKnown_ = false;
  std::uint64_t countedChanges_ = 0;
  bool boundsKnown_ = false;
  std::uint64_t boundedChanges_ = 0;
};

void NearestNeighbourRule::findCandidates(const Archive& a) {
  const bool trusted = a.versionsTrusted;
  const std::uint64_t changes = a.changes();
  // A displacement declined leaves the archive and its grid as they were for
  // the next candidate.
  if (trusted && known_ && changes_ == changes && members_ == a.size) {
    return;
  }
  const bool counted = trusted && countsKnown_ && countedChanges_ == changes && members_ == a.size;
  known_ = trusted;
  changes_ = changes;
  members_ = a.size;
  const bool bounded = trusted && boundsKnown_ && boundedChanges_ == changes && members_ == a.size;
  countsKnown_ = false;
  boundsKnown_ = false;
  const auto members = static_cast<std::size_t>(a.size);
  const auto objectives = static_cast<std::size_t>(a.nObj);
  kept_.assign(members, 0);
  counts_.resize(members);
  isCandidate_.resize(members);
  // The best member in each objective, the first on ties, is protected; the
  // extent is the largest value less the lowest.
  if (!bounded) {
    lowest_.resize(objectives);
    highest_.resize(objectives);
    best_.resize(objectives);
    extent_.resize(objectives);
    const auto scan = a.nObj == 2 ? scanBounds<2> : a.nObj == 3 ? scanBounds<3> : scanBounds<0>;
    scan(a.members, a.size, a.nObj, lowest_.data(), highest_.data(), best_.data());
  }
  for (std::size_t k = 0; k < objectives; ++k) {
    kept_[static_cast<std::size_t>(best_[k])] = 1;
    extent_[k] = highest_[k] - lowest_[k];
  }
  // The most crowded cell's count among the members not protected (read
  // through locals: the stores through the buffers' pointers may alias the
  // object's fields).
  const char* kept = kept_.data();
  int* counts = counts_.data();
  const Individuo* pareto = a.members;
  int crowdest = -1;
  for (std::size_t i = 0; i < members; ++i) {
    const int count = counted ? counts[i] : a.counts[pareto[i].loc];
    counts[i] = count;
    if (kept[i] == 0 && count > crowdest) {
      crowdest = count;
    }
  }
  char* isCandidate = isCandidate_.data();
  char any = 0;
  for (std::size_t i = 0; i < members; ++i) {
    const char candidate = kept[i] == 0 && counts[i] == crowdest ? 1 : 0;
    isCandidate[i] = candidate;
    any = static_cast<char>(any | candidate);
  }
  crowdest_ = crowdest;
  any_ = any != 0;
}

int NearestNeighbourRule::choose(const Archive& a) {
  return nearestNeighbours_.choose(a.members, a.size, a.nObj, isCandidate_, extent_,
                                   a.versionsTrusted ? a.versionData() : nullptr);
}

void NearestNeighbourRule::displace(Archive& a, Individuo* candidate) {
  findCandidates(a);
  if (!any_) {
    return;
  }
  const long long cell = a.cellOf(*candidate);
  if (cell != -1) {
    // The chosen member's cell holds crowdest_ members, so it gives one up
    // exactly when the candidate's cell holds fewer, or on equal counts when
    // it is the candidate's own: decided here, before the costlier choice,
    // whenever no candidate for displacement is in the candidate's cell.
    const int held = a.counts[cell];
    if (held > crowdest_) {
      return;
    }
    if (held == crowdest_) {
      bool inCell = false;
      for (int i = 0; i < a.size && !inCell; ++i) {
        inCell = isCandidate_[static_cast<std::size_t>(i)] != 0 && a.members[i].loc == cell;
      }
      if (!inCell) {
        return;
      }
    }
  }
  const int k = choose(a);
  const long long displacedCell = a.members[k].loc;
  if (cell == -1) {
    // Outside the grid: the candidate extends the front, and the grid is
    // rebuilt over it.
    a.write(k, *candidate);
    a.rebuildGrid();
    return;
  }
  if (a.morePopulated(displacedCell, cell) == 0) {
    return;
  }
  const bool bounded =
      a.versionsTrusted && updateBounds(lowest_.data(), highest_.data(), best_.data(),
                                        a.members[k].objetivos, candidate->objetivos, a.nObj, k);
  candidate->loc = cell;
  a.write(k, *candidate);
  --a.counts[displacedCell];
  ++a.counts[cell];
  // Only the two cells' counts changed, and only member k moved (to the
  // candidate's cell): the next choice's counts without a lookup each.
  const int displacedCount = a.counts[displacedCell];
  const int cellCount = a.counts[cell];
  int* counts = counts_.data();
  for (int i = 0; i < a.size; ++i) {
    const long long at = a.members[i].loc;
    if (at == cell) {
      counts[i] = cellCount;
    } else if (at == displacedCell) {
      counts[i] = displacedCount;
    }
  }
  countsKnown_ = a.versionsTrusted;
  countedChanges_ = a.changes();
  boundsKnown_ = bounded;
  boundedChanges_ = a.changes();
}

}  // namespace

std::unique_ptr<DisplacementRule> makeNearestNeighbourRule() {
  return std::make_unique<NearestNeighbourRule>();
}

}  // namespace microag
