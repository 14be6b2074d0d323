// The statistics of a study: the summary of an indicator over several runs,
// and the rank-sum test that says whether two settings differ.
#pragma once

#include <vector>

namespace microag {

struct Summary {
  double median;
  double interquartileRange;  // third quartile less the first
  double minimum;
  double maximum;
};

// The summary of the values, quartiles interpolated linearly between order
// statistics (the default of R and NumPy). Infinite values take part as
// such. Throws std::invalid_argument when there are no values or one is NaN.
Summary summarise(std::vector<double> values);

struct RankTest {
  double u;    // the Mann-Whitney statistic of the first group
  double p;    // two-sided p-value
  bool exact;  // from the exact distribution, rather than the normal
};

// Wilcoxon's rank-sum (Mann-Whitney U) test of a against b, two-sided. U
// counts the pairs in which a's value is the larger, ties counting a half;
// above n_a n_b / 2, a's values tend to be the larger. The p-value comes from
// the exact distribution of U when both groups hold fewer than 50 values and
// no two values are equal; otherwise from the normal approximation with the
// correction for ties and for continuity (as R's wilcox.test does). All
// values equal gives p = 1. Throws std::invalid_argument when a group is
// empty or a value is NaN.
RankTest rankTest(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace microag
