#include <microag/indicators/indicators.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include <microag/indicators/hypervolume.hpp>

namespace microag {
namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

// An empty front passes whatever its number of objectives, so callers must cope with having no
// points to compare.
void validateReference(const Front& front, const Front& reference) {
  if (reference.isEmpty()) {
    throw std::invalid_argument("the reference front has no points");
  }
  if (!front.isEmpty() && front.nObj() != reference.nObj()) {
    throw std::invalid_argument("the reference front has " + std::to_string(reference.nObj()) +
                                " objectives and the front " + std::to_string(front.nObj()));
  }
  for (std::size_t i = 0; i < reference.size(); ++i) {
    // An infinite reference objective could meet an equal one in the front, and their difference
    // would be NaN.
    if (!isFinite(reference[i], reference.nObj())) {
      throw std::invalid_argument("point " + std::to_string(i + 1) +
                                  " of the reference front is not finite");
    }
  }
}

// The front's points without a NaN objective, each once: a point whose
// values are, bit for bit, those of one before it is left out, as it changes
// no least distance nor largest least amount (even of a signed zero, the
// first kept), so that a front of many equal points costs what its distinct
// points cost.
std::vector<const double*> comparables(const Front& front) {
  const std::size_t m = front.nObj();
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (!hasNaN(front[i], m)) {
      order.push_back(i);
    }
  }
  const auto bytes = [&](std::size_t i, std::size_t j) {
    return std::memcmp(front[i], front[j], m * sizeof(double));
  };
  std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
    const int c = bytes(i, j);
    return c < 0 || (c == 0 && i < j);
  });
  std::vector<char> kept(front.size(), 0);
  for (std::size_t r = 0; r < order.size(); ++r) {
    kept[order[r]] = r == 0 || bytes(order[r - 1], order[r]) != 0;
  }
  std::vector<const double*> points;
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (kept[i] != 0) {
      points.push_back(front[i]);
    }
  }
  return points;
}

// The mean over the reference points of the least distance(a, r) over the
// front's comparable points a.
template <class Distance>
double meanOfMinima(const std::vector<const double*>& points, const Front& reference,
                    Distance distance) {
  const std::size_t m = reference.nObj();
  double sum = 0.0;
  for (std::size_t j = 0; j < reference.size(); ++j) {
    double smaller = kInfinite;
    for (const double* a : points) {
      smaller = std::min(smaller, distance(a, reference[j], m));
    }
    sum += smaller;
  }
  return sum / static_cast<double>(reference.size());
}

double euclidean(const double* a, const double* r, std::size_t m) {
  double s = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    s += (a[k] - r[k]) * (a[k] - r[k]);
  }
  return std::sqrt(s);
}

// Counts just the objectives in which a is worse than r: for a = (1, 5) and r = (2, 3) it gives 2,
// where euclidean gives the square root of 5.
double euclideanWorse(const double* a, const double* r, std::size_t m) {
  double s = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    const double worst = std::max(a[k] - r[k], 0.0);
    s += worst * worst;
  }
  return std::sqrt(s);
}

// max over r of min over the front's comparable points a of max over k of
// (a_k - r_k).
double additiveEpsilonOf(const std::vector<const double*>& points, const Front& reference) {
  const std::size_t m = reference.nObj();
  double epsilon = -kInfinite;
  for (std::size_t j = 0; j < reference.size(); ++j) {
    double smaller = kInfinite;
    for (const double* a : points) {
      double greater = -kInfinite;
      for (std::size_t k = 0; k < m; ++k) {
        greater = std::max(greater, a[k] - reference[j][k]);
      }
      smaller = std::min(smaller, greater);
    }
    epsilon = std::max(epsilon, smaller);
  }
  return epsilon;
}

}  // namespace

double igd(const Front& front, const Front& reference) {
  validateReference(front, reference);
  return meanOfMinima(comparables(front), reference, euclidean);
}

double igdPlus(const Front& front, const Front& reference) {
  validateReference(front, reference);
  return meanOfMinima(comparables(front), reference, euclideanWorse);
}

double additiveEpsilon(const Front& front, const Front& reference) {
  validateReference(front, reference);
  return additiveEpsilonOf(comparables(front), reference);
}

double spacing(const Front& front) {
  const std::size_t m = front.nObj();
  std::vector<const double*> finite;
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (isFinite(front[i], m)) {
      finite.push_back(front[i]);
    }
  }
  const std::size_t n = finite.size();
  if (n < 2) {
    return 0.0;
  }
  // Each point's nearest neighbour, searched outwards from it in the order of
  // the first objective: a point whose first objective alone is farther than
  // the nearest found so far is farther in all, as is every point beyond it.
  // Points of equal first objectives are in the order of the others, so that
  // equal points are neighbours in the order, and a search that found one at
  // distance 0 is over: a front of many equal points takes linear time past
  // the sort. Each distance is summed as a pairwise comparison would sum it,
  // so the values are those of comparing every pair.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) {
    order[i] = i;
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(finite[a], finite[a] + m, finite[b], finite[b] + m);
  });
  const auto distance = [&](std::size_t a, std::size_t b) {
    double d = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
      d += std::fabs(finite[a][k] - finite[b][k]);
    }
    return d;
  };
  std::vector<double> neighbour(n, kInfinite);
  for (std::size_t r = 0; r < n; ++r) {
    const std::size_t i = order[r];
    double nearest = kInfinite;
    for (std::size_t q = r + 1; q < n && nearest > 0.0; ++q) {
      const std::size_t j = order[q];
      if (std::fabs(finite[j][0] - finite[i][0]) > nearest) {
        break;
      }
      nearest = std::min(nearest, distance(i, j));
    }
    for (std::size_t q = r; q-- > 0 && nearest > 0.0;) {
      const std::size_t j = order[q];
      if (std::fabs(finite[i][0] - finite[j][0]) > nearest) {
        break;
      }
      nearest = std::min(nearest, distance(i, j));
    }
    neighbour[i] = nearest;
  }
  double mean = 0.0;
  for (const double d : neighbour) {
    mean += d;
  }
  mean /= static_cast<double>(n);
  double sum = 0.0;
  for (const double d : neighbour) {
    sum += (d - mean) * (d - mean);
  }
  return std::sqrt(sum / static_cast<double>(n - 1));
}

std::vector<double> defaultReferencePoint(const Front& reference) {
  validateReference(reference, reference);
  const std::size_t m = reference.nObj();
  std::vector<double> point(m);
  for (std::size_t k = 0; k < m; ++k) {
    double smaller = kInfinite;
    double greater = -kInfinite;
    for (std::size_t i = 0; i < reference.size(); ++i) {
      smaller = std::min(smaller, reference[i][k]);
      greater = std::max(greater, reference[i][k]);
    }
    const double extension = greater - smaller;
    // A tenth of the range, so 2 to 12 gives 13. Without a range, a constant 5 gives 5.5, -5 gives
    // -4.5 and 0 gives 1. The margin matters because hypervolume skips points that are not
    // strictly better than the reference point.
    const double margin =
        extension > 0.0 ? extension / 10.0 : (greater != 0.0 ? std::fabs(greater) / 10.0 : 1.0);
    point[k] = greater + margin;
  }
  return point;
}

Indicators computeIndicators(const Front& front, const Reference& reference) {
  const double hv = hypervolume(front, reference.point);
  validateReference(front, reference.front);
  const std::vector<const double*> points = comparables(front);
  return {hv, meanOfMinima(points, reference.front, euclidean),
          meanOfMinima(points, reference.front, euclideanWorse),
          additiveEpsilonOf(points, reference.front), spacing(front)};
}

// Pairs each name with a pointer to its member, so that callers can loop over the values of an
// Indicators. The flag is true just for hypervolume, which grows as a front improves.
const std::array<IndicatorDescription, 5>& indicatorDescriptions() {
  static const std::array<IndicatorDescription, 5> descriptions = {{
      {"hypervolume", &Indicators::hypervolume, true},
      {"igd", &Indicators::igd, false},
      {"igd+", &Indicators::igdPlus, false},
      {"epsilon+", &Indicators::additiveEpsilon, false},
      {"spacing", &Indicators::spacing, false},
  }};
  return descriptions;
}

}  // namespace microag
