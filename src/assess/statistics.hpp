// The statistics of a study: the summary of an indicator over several runs,
// the rank-sum test that says whether two settings differ, the tests over
// many settings (Kruskal-Wallis within a problem, Friedman over problems),
// Holm's correction of several p-values and the Vargha-Delaney effect size.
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

// A test whose statistic is compared with the chi-squared distribution.
struct ChiSquaredTest {
  double statistic;
  double degreesOfFreedom;
  double p;  // the upper tail at the statistic
};

// P(X >= x) for X chi-squared with the degrees of freedom (above 0); 1 for x
// at or below 0.
double chiSquaredUpperTail(double x, double degreesOfFreedom);

// The Kruskal-Wallis test that the groups come from one distribution: H from
// the ranks of all values together (equal values sharing their mean rank),
// divided by the correction for ties, against chi-squared with k - 1 degrees
// of freedom (as R's kruskal.test and SciPy's kruskal). All values equal
// gives H = 0 and p = 1. Throws std::invalid_argument with fewer than two
// groups, an empty group or a NaN.
ChiSquaredTest kruskalWallisTest(const std::vector<std::vector<double>>& groups);

struct FriedmanTest {
  ChiSquaredTest test;
  std::vector<double> meanRanks;  // per treatment, rank 1 the smallest value of a block
};

// Friedman's test that k treatments do not differ, over blocks (blocks[b][t]
// the value of treatment t in block b): the values ranked within each block,
// equal ones sharing their mean rank, and the statistic corrected for ties,
// against chi-squared with k - 1 degrees of freedom (as R's friedman.test).
// Blocks whose values are all equal carry no information; when every block
// is so, the statistic is 0 and p = 1. Throws std::invalid_argument without
// blocks, with fewer than two treatments, blocks of different sizes or a NaN.
FriedmanTest friedmanTest(const std::vector<std::vector<double>>& blocks);

// Holm's step-down correction of p-values for multiple comparisons, in their
// order (R's p.adjust(p, "holm")): the i-th smallest multiplied by m - i + 1,
// kept from falling below the one before it, at most 1.
std::vector<double> holmCorrection(const std::vector<double>& p);

// The Vargha-Delaney A12 effect size: the probability that a value of a is
// larger than one of b, ties counting a half (0.5: no effect). Throws
// std::invalid_argument when a group is empty or a value is NaN.
double varghaDelaneyA12(const std::vector<double>& a, const std::vector<double>& b);

// Vargha and Delaney's (2000) words for the size of an A12: "negligible"
// below 0.56 (or above 0.44), "small" below 0.64, "medium" below 0.71,
// "large" from there; the same below 0.5 (0.44, 0.36, 0.29).
const char* effectSizeWord(double a12);

}  // namespace microag
