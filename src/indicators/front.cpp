#include <microag/indicators/front.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace microag {

Front::Front(std::size_t nObj, std::vector<double> values)
    : nObj_(nObj), values_(std::move(values)) {
  if (nObj_ == 0 ? !values_.empty() : values_.size() % nObj_ != 0) {
    throw std::invalid_argument(std::to_string(values_.size()) +
                                " values do not make whole points of " + std::to_string(nObj_) +
                                " objectives");
  }
}

Front::Front(std::initializer_list<std::initializer_list<double>> points)
    : nObj_(points.size() == 0 ? 0 : points.begin()->size()) {
  for (const std::initializer_list<double>& p : points) {
    add(std::vector<double>(p));
  }
}

void Front::add(const double* point) {
  values_.insert(values_.end(), point, point + nObj_);
}

void Front::add(const std::vector<double>& point) {
  if (point.size() != nObj_ || nObj_ == 0) {
    throw std::invalid_argument("a point of " + std::to_string(point.size()) +
                                " objectives does not fit a front of " + std::to_string(nObj_));
  }
  add(point.data());
}

bool hasNaN(const double* point, std::size_t nObj) {
  return std::any_of(point, point + nObj, [](double v) { return std::isnan(v); });
}

bool isFinite(const double* point, std::size_t nObj) {
  return std::all_of(point, point + nObj, [](double v) { return std::isfinite(v); });
}

bool domina(const double* a, const double* b, std::size_t nObj) {
  bool betterInSome = false;
  for (std::size_t k = 0; k < nObj; ++k) {
    if (a[k] > b[k]) {
      return false;
    }
    betterInSome = betterInSome || a[k] < b[k];
  }
  return betterInSome;
}

Front nonDominated(const Front& front) {
  const std::size_t m = front.nObj();
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (!hasNaN(front[i], m)) {
      order.push_back(i);
    }
  }
  // In lexicographic order a point can only be dominated by, or equal to, one
  // that comes before it.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(front[a], front[a] + m, front[b], front[b] + m);
  });
  std::vector<std::size_t> kept;
  if (m == 2) {
    // With 2 objectives, exactly the points that lower the best f2 so far.
    for (const std::size_t i : order) {
      if (kept.empty() || front[i][1] < front[kept.back()][1]) {
        kept.push_back(i);
      }
    }
  } else if (m == 3) {
    // With 3 objectives, every point before one in lexicographic order is no
    // worse in f1: it is covered when one of them is no worse in f2 and f3.
    // `stairs` holds the best f3 for each f2 among the points kept, f3
    // falling as f2 rises, so the best f3 at or below a point's f2 is the
    // entry just at or below it.
    std::map<double, double> stairs;
    for (const std::size_t i : order) {
      const double f2 = front[i][1];
      const double f3 = front[i][2];
      auto above = stairs.upper_bound(f2);
      if (above != stairs.begin() && std::prev(above)->second <= f3) {
        continue;
      }
      kept.push_back(i);
      // The entries at or above f2 that f3 betters go; then it takes its place.
      auto first = above;
      if (first != stairs.begin() && std::prev(first)->first == f2) {
        --first;
      }
      auto last = first;
      while (last != stairs.end() && last->second >= f3) {
        ++last;
      }
      stairs.erase(first, last);
      stairs.emplace(f2, f3);
    }
  } else {
    // Comparing with the kept points is enough: whatever dominates a point is
    // itself kept or dominated by a kept one.
    for (const std::size_t i : order) {
      const bool covered = std::any_of(kept.begin(), kept.end(), [&](std::size_t j) {
        return domina(front[j], front[i], m) || std::equal(front[j], front[j] + m, front[i]);
      });
      if (!covered) {
        kept.push_back(i);
      }
    }
  }
  std::sort(kept.begin(), kept.end());
  Front result(m);
  for (const std::size_t i : kept) {
    result.add(front[i]);
  }
  return result;
}

}  // namespace microag
