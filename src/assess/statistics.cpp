/*
 * Summarises groups of values and tests whether they differ. The tests share one path: the values
 * are ranked together (per block for Friedman), equal values take their mean rank, the rank sums
 * give a statistic, and this gives a p-value by exact counting, a normal approximation or the
 * chi-squared tail. The sum of t^3 - t over ties travels with the ranks to correct the statistic's
 * scale. The functions keep no state between calls. Those that sort or rank raw values check them
 * first, because the ranking loops depend on values that are not NaN.
 */
#include "assess/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

namespace microag {
namespace {

// Infinities pass, NaN does not: it would break the ordering std::sort requires, and as it is
// unequal even to itself, the loops that gather equal values would never advance past it.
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
  // For {1, 2, 4, 8} and q = 0.25 the position is 0.75, between the values 1 and 2, and the result
  // is 1 + 0.75 * 1 = 1.75.
  const double position = q * static_cast<double>(sorted.size() - 1);
  const std::size_t i = static_cast<std::size_t>(std::floor(position));
  const double fraction = position - static_cast<double>(i);
  // The fraction is tested first because at a whole position, such as the last one, sorted[i + 1]
  // may not exist.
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
  // Each value carries its original position, so its rank can be written back in input order after
  // the sort. For a = {1, 3} and b = {3} the ranks are 1, 2.5, 2.5 and the tie sum is 2^3 - 2 = 6.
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
    // The group takes up the ranks i + 1 to j, counted from 1, whose mean is that of its two ends.
    const double middle = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2.0;
    for (std::size_t k = i; k < j; ++k) {
      range[all[k].second] = middle;
    }
    const double t = static_cast<double>(j - i);
    // A value without equals adds exactly 0, so rankTest can compare the sum with 0.0 to learn
    // whether there are ties.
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
    // k runs downwards so that shapes[k - 1] does not yet include rank r; upwards, a rank could be
    // used twice in one subset.
    for (std::size_t k = std::min(r, na); k >= 1; --k) {
      for (std::size_t s = maxSum; s >= r; --s) {
        shapes[k][s] += shapes[k - 1][s - r];
      }
    }
  }
  // The smallest sum of na ranks corresponds to U = 0. With two values in each group and u = 1 the
  // limit is 4; of the six subsets, those summing to 3 and 4 qualify, giving 2/6.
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

// Numbers the groups from 1, so a message reads, for instance, "group 2 has no values".
void validateGroups(const std::vector<std::vector<double>>& groups, const char* what) {
  for (std::size_t g = 0; g < groups.size(); ++g) {
    validateValues(groups[g], (std::string(what) + " " + std::to_string(g + 1)).c_str());
  }
}

// The ranks of the values (equal values sharing the mean of their ranks), and
// the sum over groups of equal values of t^3 - t, t being the group's size.
std::pair<std::vector<double>, double> midranks(const std::vector<double>& values) {
  // Sorts indices and leaves the values in place, so ranks come back in input order: {5, 2, 5}
  // gives 2.5, 1, 2.5.
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t i, std::size_t j) { return values[i] < values[j]; });
  std::vector<double> rank(values.size());
  double ties = 0.0;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j < order.size() && values[order[j]] == values[order[i]]) {
      ++j;
    }
    const double mean = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2.0;
    for (std::size_t k = i; k < j; ++k) {
      rank[order[k]] = mean;
    }
    const double t = static_cast<double>(j - i);
    ties += t * t * t - t;
    i = j;
  }
  return {rank, ties};
}

// The regularized upper incomplete gamma function Q(a, x), x > 0: the series
// of P below a + 1, the continued fraction of Q above (both converge fast
// there).
double upperGamma(double a, double x) {
  constexpr double kEpsilon = 1e-16;
  constexpr int kSteps = 10000;
  // The factor x^a e^-x / Gamma(a) is kept as a logarithm, since its parts can overflow where
  // their combination does not.
  const double logFactor = a * std::log(x) - x - std::lgamma(a);
  if (x < a + 1.0) {
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < kSteps && std::fabs(term) > std::fabs(sum) * kEpsilon; ++n) {
      term *= x / (a + n);
      sum += term;
    }
    // Rounding could bring the difference slightly below 0, which is no probability.
    return std::max(0.0, 1.0 - sum * std::exp(logFactor));
  }
  // Lentz's method for the fraction 1/(x+1-a- 1(1-a)/(x+3-a- 2(2-a)/(x+5-a- ...))).
  constexpr double kTiny = 1e-300;
  // c and d are running ratios of the fraction's numerators and denominators; kTiny replaces one
  // that vanishes, to avoid dividing by 0. For a = 1 and x = 2 the fraction starts at 0.5, the
  // first step is 1, and the result is 2e^-2 * 0.5 = e^-2.
  double b = x + 1.0 - a;
  double c = 1.0 / kTiny;
  double d = 1.0 / b;
  double fraction = d;
  for (int n = 1; n < kSteps; ++n) {
    const double an = -n * (n - a);
    b += 2.0;
    d = an * d + b;
    d = std::fabs(d) < kTiny ? kTiny : d;
    c = b + an / c;
    c = std::fabs(c) < kTiny ? kTiny : c;
    d = 1.0 / d;
    const double step = d * c;
    fraction *= step;
    if (std::fabs(step - 1.0) < kEpsilon) {
      break;
    }
  }
  return std::exp(logFactor) * fraction;
}

}  // namespace

// Takes the values by copy because it sorts them. For {1, 2, 3, 4} the quartiles are 1.75 and
// 3.25, so the median is 2.5 and the range 1.5.
Summary summarise(std::vector<double> values) {
  validateValues(values, "the summary");
  std::sort(values.begin(), values.end());
  if (values.size() == 1) {
    return {values[0], 0.0, values[0], values[0]};
  }
  const double q1 = quantile(values, 0.25);
  const double q3 = quantile(values, 0.75);
  // Equal quartiles are handled apart because two infinite ones would subtract to NaN.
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
  // Subtracting the smallest possible rank sum leaves the number of pairs in which a's value is
  // the larger, ties counting half. For a = {3, 4} and b = {1, 2} it is 7 - 3 = 4, all the pairs.
  const double u = sumA - na * (na + 1.0) / 2.0;
  const double mean = na * nb / 2.0;

  if (a.size() < 50 && b.size() < 50 && ties == 0.0) {
    // The distribution of U is symmetric about its mean.
    const double tail = u > mean ? exactDistribution(b.size(), a.size(), na * nb - u)
                                 : exactDistribution(a.size(), b.size(), u);
    // At the mean itself both tails include the centre and twice the tail passes 1, hence the cap.
    return {u, std::min(1.0, 2.0 * tail), true};
  }
  const double n = na + nb;
  // Ties shrink the variance. When all values are equal the tie term is n + 1 and the variance 0,
  // so the groups are indistinguishable and p is 1.
  const double variance = na * nb / 12.0 * ((n + 1.0) - ties / (n * (n - 1.0)));
  if (variance <= 0.0) {
    return {u, 1.0, false};
  }
  const double difference = u - mean;
  // The continuity correction moves U half a unit towards its mean, as a normal curve stands in
  // for a discrete distribution.
  const double correction = difference > 0.0 ? 0.5 : difference < 0.0 ? -0.5 : 0.0;
  const double z = (difference - correction) / std::sqrt(variance);
  return {u, std::min(1.0, std::erfc(std::fabs(z) / std::sqrt(2.0))), false};
}

}  // namespace microag

namespace microag {

double chiSquaredUpperTail(double x, double degreesOfFreedom) {
  // Written as a negation so that NaN is refused too.
  if (!(degreesOfFreedom > 0.0)) {
    throw std::invalid_argument("the chi-squared distribution needs degrees of freedom above 0");
  }
  if (std::isnan(x)) {
    throw std::invalid_argument("the chi-squared statistic is not a number");
  }
  // Settled here because upperGamma takes the logarithm of x; an infinite x would likewise give
  // infinity minus infinity there.
  if (x <= 0.0) {
    return 1.0;
  }
  if (std::isinf(x)) {
    return 0.0;
  }
  return upperGamma(degreesOfFreedom / 2.0, x / 2.0);
}

ChiSquaredTest kruskalWallisTest(const std::vector<std::vector<double>>& groups) {
  if (groups.size() < 2) {
    throw std::invalid_argument("the Kruskal-Wallis test needs at least two groups");
  }
  validateGroups(groups, "group");
  std::vector<double> all;
  for (const std::vector<double>& g : groups) {
    all.insert(all.end(), g.begin(), g.end());
  }
  const auto [rank, ties] = midranks(all);
  const double n = static_cast<double>(all.size());
  const double degrees = static_cast<double>(groups.size() - 1);
  // Becomes 0 when all values are equal, which would make the statistic 0/0.
  const double correction = 1.0 - ties / (n * n * n - n);
  if (!(correction > 0.0)) {
    return {0.0, degrees, 1.0};  // every value equal
  }
  double sum = 0.0;
  // Runs on across the groups, which must be visited in the order in which they were joined into
  // all.
  std::size_t next = 0;
  for (const std::vector<double>& g : groups) {
    double rankSum = 0.0;
    for (std::size_t i = 0; i < g.size(); ++i) {
      rankSum += rank[next++];
    }
    sum += rankSum * rankSum / static_cast<double>(g.size());
  }
  // For {1, 2} and {3, 4} the rank sums are 3 and 7, sum is 29, and h = 0.6 * 29 - 15 = 2.4. The
  // maximum removes a tiny negative left by rounding when the groups' mean ranks agree.
  const double h = std::max(0.0, (12.0 / (n * (n + 1.0)) * sum - 3.0 * (n + 1.0)) / correction);
  return {h, degrees, chiSquaredUpperTail(h, degrees)};
}

FriedmanTest friedmanTest(const std::vector<std::vector<double>>& blocks) {
  if (blocks.empty()) {
    throw std::invalid_argument("the Friedman test needs at least one block");
  }
  const std::size_t k = blocks.front().size();
  if (k < 2) {
    throw std::invalid_argument("the Friedman test needs at least two treatments");
  }
  validateGroups(blocks, "block");
  std::vector<double> rankSums(k, 0.0);
  double ties = 0.0;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    if (blocks[b].size() != k) {
      throw std::invalid_argument("block " + std::to_string(b + 1) + " has " +
                                  std::to_string(blocks[b].size()) + " values, block 1 " +
                                  std::to_string(k));
    }
    // Ranking inside each block makes only the order of its values count, so blocks may have quite
    // different scales.
    const auto [rank, blockTies] = midranks(blocks[b]);
    for (std::size_t t = 0; t < k; ++t) {
      rankSums[t] += rank[t];
    }
    ties += blockTies;
  }
  const double n = static_cast<double>(blocks.size());
  const double kd = static_cast<double>(k);
  double deviations = 0.0;
  std::vector<double> meanRanks;
  for (const double r : rankSums) {
    // The deviation from the rank sum expected if the treatments were alike. Two blocks {1, 2, 3}
    // give the sums 2, 4, 6 against 4, so deviations is 8 and the statistic 12 * 8 / 24 = 4.
    const double d = r - n * (kd + 1.0) / 2.0;
    deviations += d * d;
    meanRanks.push_back(r / n);
  }
  // Falls to 0 when each block is a single tie; the statistic is then 0 and p is 1.
  const double denominator = n * kd * (kd + 1.0) - ties / (kd - 1.0);
  const double statistic = denominator > 0.0 ? 12.0 * deviations / denominator : 0.0;
  return {{statistic, kd - 1.0, chiSquaredUpperTail(statistic, kd - 1.0)}, meanRanks};
}

// Returns the p-values in input order, each comparable directly with alpha. {0.01, 0.04, 0.03}
// becomes {0.03, 0.06, 0.06}.
std::vector<double> holmCorrection(const std::vector<double>& p) {
  std::vector<std::size_t> order(p.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t i, std::size_t j) { return p[i] < p[j]; });
  std::vector<double> adjusted(p.size());
  double largest = 0.0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // The smallest p is multiplied by the number of tests, the next by one less, and so on. The
    // running maximum keeps a larger p from ending below a smaller one: 0.04 * 1 is raised to the
    // 0.06 of 0.03 * 2.
    largest = std::max(largest, static_cast<double>(p.size() - i) * p[order[i]]);
    adjusted[order[i]] = std::min(1.0, largest);
  }
  return adjusted;
}

// The chance that a value of a exceeds one of b, ties counting half: {1, 3} against {2, 3} gives
// 1.5 of 4 pairs, 0.375. Comparing with == also makes equal infinities a tie.
double varghaDelaneyA12(const std::vector<double>& a, const std::vector<double>& b) {
  validateValues(a, "the first group");
  validateValues(b, "the second group");
  double larger = 0.0;
  for (const double x : a) {
    for (const double y : b) {
      larger += x > y ? 1.0 : x == y ? 0.5 : 0.0;
    }
  }
  return larger / (static_cast<double>(a.size()) * static_cast<double>(b.size()));
}

const char* effectSizeWord(double a12) {
  // The thresholds on either side as written, which their differences from
  // 0.5 are not in binary.
  if (a12 >= 0.5) {
    return a12 < 0.56 ? "negligible" : a12 < 0.64 ? "small" : a12 < 0.71 ? "medium" : "large";
  }
  return a12 > 0.44 ? "negligible" : a12 > 0.36 ? "small" : a12 > 0.29 ? "medium" : "large";
}

}  // namespace microag
