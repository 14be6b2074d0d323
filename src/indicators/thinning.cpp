#include "indicators/thinning.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

namespace microag {
namespace {

double extension(const std::vector<std::pair<double, double>>& p,
                 double std::pair<double, double>::*c) {
  const auto [smaller, greater] = std::minmax_element(
      p.begin(), p.end(), [c](const auto& a, const auto& b) { return a.*c < b.*c; });
  const double e = (*greater).*c - (*smaller).*c;
  return e > 0.0 ? e : 1.0;
}

// The step for the given lengths of the segments between consecutive points:
// the length of the segments that are not gaps over (points - 1), where a gap
// is a segment longer than the step itself. Found by dropping the gaps until
// no other segment turns out longer than the step.
double stepWithoutJumps(const std::vector<double>& segments, std::size_t points) {
  double step =
      std::accumulate(segments.begin(), segments.end(), 0.0) / static_cast<double>(points - 1);
  while (true) {
    double length = 0.0;
    for (const double s : segments) {
      length += s <= step ? s : 0.0;
    }
    const double fresh = length / static_cast<double>(points - 1);
    if (fresh == step) {
      return step;
    }
    step = fresh;
  }
}

}  // namespace

Front thinFront(const Front& front, std::size_t points) {
  if (front.nObj() != 2 || points < 2) {
    throw std::invalid_argument("thinning takes a front of 2 objectives to at least 2 points");
  }
  std::vector<std::pair<double, double>> p;
  for (std::size_t i = 0; i < front.size(); ++i) {
    p.emplace_back(front[i][0], front[i][1]);
  }
  std::sort(p.begin(), p.end());
  Front result(2);
  const auto add = [&](std::size_t i) { result.add(std::vector<double>{p[i].first, p[i].second}); };
  if (p.size() <= points) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      add(i);
    }
    return result;
  }
  const double e1 = extension(p, &std::pair<double, double>::first);
  const double e2 = extension(p, &std::pair<double, double>::second);
  std::vector<double> segments(p.size() - 1);
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    segments[i] =
        std::hypot((p[i + 1].first - p[i].first) / e1, (p[i + 1].second - p[i].second) / e2);
  }
  const double step = stepWithoutJumps(segments, points);

  std::size_t lastSaved = 0;
  add(0);
  double walked = 0.0;
  for (std::size_t i = 1; i < p.size(); ++i) {
    const bool jump = segments[i - 1] > step;
    if (jump && lastSaved != i - 1) {
      add(i - 1);
    }
    walked = jump ? step : walked + segments[i - 1];
    if (walked >= step || i + 1 == p.size()) {
      add(i);
      lastSaved = i;
      walked = 0.0;
    }
  }
  return result;
}

}  // namespace microag
