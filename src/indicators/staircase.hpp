// The non-dominated points of the plane (both coordinates minimised) kept in
// x order, so that y falls as x grows: the "staircase" that the hypervolume's
// sweep in three objectives and the reference fronts' generator maintain.
// Adding a point and dropping the ones it dominates costs O(log n) amortised.
#pragma once

#include <iterator>
#include <map>
#include <utility>

namespace microag {

struct NoDatum {};

template <class Datum = NoDatum>
class Staircase {
 public:
  struct Stair {
    double y;
    Datum datum;
  };
  using Points = std::map<double, Stair>;  // keyed by x

  // Whether some point of the staircase is no worse than (x, y) in both.
  bool cover(double x, double y) const {
    const auto next = points_.upper_bound(x);
    return next != points_.begin() && std::prev(next)->second.y <= y;
  }

  // Adds (x, y) when no point covers it, first removing every point that it
  // covers; removed(x, stair) sees each removed point, in x order. Returns
  // whether the point was added.
  template <class OnRemove>
  bool add(double x, double y, Datum datum, OnRemove&& removed) {
    if (cover(x, y)) {
      return false;
    }
    auto it = points_.lower_bound(x);
    while (it != points_.end() && it->second.y >= y) {
      removed(it->first, it->second);
      it = points_.erase(it);
    }
    points_.emplace_hint(it, x, Stair{y, std::move(datum)});
    return true;
  }
  bool add(double x, double y, Datum datum = Datum{}) {
    return add(x, y, std::move(datum), [](double, const Stair&) {});
  }

  // The point just before x (the last one with a smaller x), or nullptr.
  const typename Points::value_type* previous(double x) const {
    const auto it = points_.lower_bound(x);
    return it == points_.begin() ? nullptr : &*std::prev(it);
  }
  // The point just after x (the first one with a larger x), or nullptr.
  const typename Points::value_type* next(double x) const {
    const auto it = points_.upper_bound(x);
    return it == points_.end() ? nullptr : &*it;
  }

  const Points& points() const { return points_; }

 private:
  Points points_;
};

}  // namespace microag
