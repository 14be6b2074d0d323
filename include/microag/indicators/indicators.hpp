// The quality indicators of a front against a reference front, and all of
// them at once. The reference front stands for the problem's true Pareto
// front; objectives are taken as they are, without normalisation.
//
// Shared rules:
// - A point of the front with a NaN objective is left out of every indicator.
// - Infinite objectives take part as the limits they are (a point at +inf is
//   infinitely far and dominates nothing there).
// - An empty front (after NaN points are left out) has IGD, IGD+ and additive
//   epsilon +inf: nothing approximates the reference front.
// - The reference front must hold at least one point, every point finite, of
//   the front's number of objectives; otherwise std::invalid_argument.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <microag/indicators/front.hpp>

namespace microag {

// Inverted generational distance: the mean, over the reference points, of the
// Euclidean distance to the nearest point of the front. Smaller is better.
double igd(const Front& front, const Front& reference);

// IGD+ (Ishibuchi, Masuda, Tanigaki and Nojima, EMO 2015): IGD with the
// distance from a reference point r to a point a counting only the objectives
// in which a is worse, sqrt(sum of max(a_k - r_k, 0)^2). Weakly Pareto
// compliant; 0 when the front weakly dominates every reference point.
double igdPlus(const Front& front, const Front& reference);

// Additive epsilon indicator (Zitzler, Thiele, Laumanns, Fonseca and
// Grunert da Fonseca, IEEE TEC 7(2), 2003): the least amount that, taken off
// every objective of the front's points, makes every reference point weakly
// dominated; max over r of min over a of max over k of (a_k - r_k). Smaller is
// better; 0 or less when the front weakly dominates the reference front.
double additiveEpsilon(const Front& front, const Front& reference);

// Spacing (Schott, 1995): the standard deviation, with n - 1 in the
// denominator, of each point's Manhattan distance to its nearest neighbour in
// the front. 0 for evenly spread points. Only the front's finite points take
// part; with fewer than two of them the spacing is 0.
double spacing(const Front& front);

// The reference against which a front is measured.
struct Reference {
  Front front;                // the problem's Pareto front, sampled
  std::vector<double> point;  // the hypervolume's reference point
  std::string origin;         // how the two were obtained, for reports
};

// The reference point for a reference front given without one: its nadir
// point (the worst value of each objective) moved out by a tenth of the
// front's extent in that objective; an objective in which the front has no
// extent is moved out by a tenth of the nadir's magnitude, or by 1 at 0.
// Throws std::invalid_argument as the indicators do for a bad reference front.
std::vector<double> defaultReferencePoint(const Front& reference);

struct Indicators {
  double hypervolume;
  double igd;
  double igdPlus;
  double additiveEpsilon;
  double spacing;
};

Indicators computeIndicators(const Front& front, const Reference& reference);

// Each indicator: its name in reports, the field that holds it, and whether a
// larger value is the better one.
struct IndicatorDescription {
  const char* name;
  double Indicators::*value;
  bool higherIsBetter;
};
const std::array<IndicatorDescription, 5>& indicatorDescriptions();

}  // namespace microag
