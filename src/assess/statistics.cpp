#include "assess/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace microag {
namespace {

void validateValues(const std::vector<double>& values, const char* what) {
  if (values.empty()) {
    throw std::invalid_argument(std::string(what) + " has no values");
  }
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
    throw std::invalid_argument(std::string(what) + " has a value that is not a number");
  }
}

// The quantile q of sorted values, between the order statistics around
// q (n - 1).
double quantile(const std::vector<double>& sorted, double q) {
  const double position = q * static_cast<double>(sorted.size() - 1);
  const std::size_t i = static_cast<std::size_t>(std::floor(position));
  const double fraction = position - static_cast<double>(i);
  if (fraction == 0.0 || sorted[i] == sorted[i + 1]) {
    return sorted[i];  // also keeps infinities from turning into NaN
  }
  return sorted[i] + fraction * (sorted[i + 1] - sorted[i]);
}

// The ranks of all the values of a and b together (a first), equal values
// sharing the mean of their ranks; and the sum over groups of equal values of
// t^3 - t, t being the group's size.
std::pair<std::vector<double>, double> ranges(const std::vector<double>& a,
                                              const std::vector<double>& b) {
  std::vector<std::pair<double, std::size_t>> all;
  for (const double v : a) {
    all.emplace_back(v, all.size());
  }
  for (const double v : b) {
    all.emplace_back(v, all.size());
  }
  std::sort(all.begin(), all.end());
  std::vector<double> range(all.size());
  double ties = 0.0;
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i;
    while (j < all.size() && all[j].first == all[i].first) {
      ++j;
    }
    const double middle = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2.0;
    for (std::size_t k = i; k < j; ++k) {
      range[all[k].second] = middle;
    }
    const double t = static_cast<double>(j - i);
    ties += t * t * t - t;
    i = j;
  }
  return {range, ties};
}

// P(U <= u) for groups of na and nb values without ties: the share of the
// subsets of na of the ranks 1..N whose sum is at most u + na (na + 1) / 2.
double exactDistribution(std::size_t na, std::size_t nb, double u) {
  const std::size_t n = na + nb;
  const std::size_t maxSum = n * (n + 1) / 2;
  // shapes[k][s]: the subsets of k of the ranks seen so far that sum to s.
  std::vector<std::vector<double>> shapes(na + 1, std::vector<double>(maxSum + 1, 0.0));
  shapes[0][0] = 1.0;
  for (std::size_t r = 1; r <= n; ++r) {
    for (std::size_t k = std::min(r, na); k >= 1; --k) {
      for (std::size_t s = maxSum; s >= r; --s) {
        shapes[k][s] += shapes[k - 1][s - r];
      }
    }
  }
  const double limit = u + static_cast<double>(na * (na + 1) / 2);
  double until = 0.0;
  double total = 0.0;
  for (std::size_t s = 0; s <= maxSum; ++s) {
    total += shapes[na][s];
    if (static_cast<double>(s) <= limit) {
      until += shapes[na][s];
    }
  }
  return until / total;
}

}  // namespace

Summary summarise(std::vector<double> values) {
  validateValues(values, "the summary");
  std::sort(values.begin(), values.end());
  if (values.size() == 1) {
    return {values[0], 0.0, values[0], values[0]};
  }
  const double q1 = quantile(values, 0.25);
  const double q3 = quantile(values, 0.75);
  return {quantile(values, 0.5), q1 == q3 ? 0.0 : q3 - q1, values.front(), values.back()};
}

RankTest rankTest(const std::vector<double>& a, const std::vector<double>& b) {
  validateValues(a, "the first group");
  validateValues(b, "the second group");
  const double na = static_cast<double>(a.size());
  const double nb = static_cast<double>(b.size());
  const auto [range, ties] = ranges(a, b);
  double sumA = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sumA += range[i];
  }
  const double u = sumA - na * (na + 1.0) / 2.0;
  const double mean = na * nb / 2.0;

  if (a.size() < 50 && b.size() < 50 && ties == 0.0) {
    // The distribution of U is symmetric about its mean.
    const double tail = u > mean ? exactDistribution(b.size(), a.size(), na * nb - u)
                                 : exactDistribution(a.size(), b.size(), u);
    return {u, std::min(1.0, 2.0 * tail), true};
  }
  const double n = na + nb;
  const double variance = na * nb / 12.0 * ((n + 1.0) - ties / (n * (n - 1.0)));
  if (variance <= 0.0) {
    return {u, 1.0, false};
  }
  const double difference = u - mean;
  const double correction = difference > 0.0 ? 0.5 : difference < 0.0 ? -0.5 : 0.0;
  const double z = (difference - correction) / std::sqrt(variance);
  return {u, std::min(1.0, std::erfc(std::fabs(z) / std::sqrt(2.0))), false};
}

}  // namespace microag
