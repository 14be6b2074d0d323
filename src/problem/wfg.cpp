/*
 * Evaluates the nine WFG test functions and describes each as a catalogue problem with its
 * variables and closed-form front. An evaluation scales the variables to [0, 1], sends them
 * through the chosen member's transformations, which end in one value per objective, and turns
 * those into objectives through a front shape. The fronts reuse the shapes with the distance value
 * at 0, except the concave one beyond two objectives, a scaled sphere. The counts passed to
 * evaluateWfg must already satisfy wfgRefusal.
 */
#include <microag/problem/wfg.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include <microag/problem/dtlz2.hpp>

#include "problem/catalogue_parts.hpp"

namespace microag {

namespace {

[[noreturn]] void refuse(int id) {
  throw std::invalid_argument("WFG" + std::to_string(id) + ": the family has 1 to 9");
}

// The transformations of the toolkit, each of a value in [0, 1].

double bPoly(double y, double alpha) {
  return std::pow(y, alpha);
}

// The result is a for y in [b, c]. Each floor is negative on one side only and switches on that
// side's term: a y / b below b, a climb to 1 above c. With 0.8, 0.75 and 0.85, y = 0.375 gives
// 0.4.
double bFlat(double y, double a, double b, double c) {
  return a + std::min(0.0, std::floor(y - b)) * a * (b - y) / b -
         std::min(0.0, std::floor(c - y)) * (1.0 - a) * (y - c) / (1.0 - c);
}

// Raises y to a power set by u: v runs from 0 at u = 0 through a at 0.5 to 1 at u = 1, and takes
// the exponent from b to c. With paramA, 0.02 and 50, u = 0.5 gives the exponent 1, which leaves y
// unchanged.
double bParam(double y, double u, double a, double b, double c) {
  const double v = a - (1.0 - 2.0 * u) * std::fabs(std::floor(0.5 - u) + a);
  return std::pow(y, b + (c - b) * v);
}

// Zero at y = a and 1 at both ends: the floor is 0 up to a and -1 beyond, so the divisor is a on
// the left and 1 - a on the right.
double sLinear(double y, double a) {
  return std::fabs(y - a) / std::fabs(std::floor(a - y) + a);
}

// The minimum, 0 at y = a, sits in a well of half-width b; outside it the value falls from 1 to c
// at either end. With 0.35, 0.001 and 0.05, y = 0.35 gives 0 and y = 0 gives 0.05.
double sDecept(double y, double a, double b, double c) {
  const double below = std::floor(y - a + b) * (1.0 - c + (a - b) / b) / (a - b);
  const double above = std::floor(a + b - y) * (1.0 - c + (1.0 - a - b) / b) / (1.0 - a - b);
  return 1.0 + (std::fabs(y - a) - b) * (below + above + 1.0 / b);
}

// Cosine hills over a parabola, 0 at y = c and 1 at both ends. d is negative beyond c, which
// changes nothing for a whole a: the cosine is then even in d.
double sMulti(double y, double a, double b, double c) {
  const double d = std::fabs(y - c) / (2.0 * (std::floor(c - y) + c));
  return (1.0 + std::cos((4.0 * a + 2.0) * pi * (0.5 - d)) + 4.0 * b * d * d) / (b + 2.0);
}

// The weighted mean of y[from..to), the weight of y[j] 2 (j + 1) when
// `rising`, else 1.
double rSum(const double* y, std::size_t from, std::size_t to, bool rising) {
  // The range must not be empty, or the weights sum to 0. j counts from the start of y, not of the
  // range: places 2 and 3 weigh 6 and 8 when rising.
  double sum = 0.0;
  double weights = 0.0;
  for (std::size_t j = from; j < to; ++j) {
    const double w = rising ? 2.0 * static_cast<double>(j + 1) : 1.0;
    sum += w * y[j];
    weights += w;
  }
  return sum / weights;
}

// Adds to each value its distances to the a - 1 values after it, wrapping round the range, then
// normalises. For a = n = 2 the divisor is 3: (0, 1) gives 3 / 3 = 1 and (1, 1) gives 2 / 3. With
// a = 1 it is the mean.
double rNonsep(const double* y, std::size_t from, std::size_t to, std::size_t a) {
  const std::size_t n = to - from;
  double sum = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    sum += y[from + j];
    for (std::size_t k = 0; k + 2 <= a; ++k) {
      sum += std::fabs(y[from + j] - y[from + (j + k + 1) % n]);
    }
  }
  const double halfUp = std::ceil(static_cast<double>(a) / 2.0);
  const auto ad = static_cast<double>(a);
  return sum / (static_cast<double>(n) / ad * halfUp * (1.0 + 2.0 * ad - 2.0 * halfUp));
}

// The shapes of the front.
enum class Shape { convexMixed, convexDisconnected, linearDegenerate, concave };

// h_m (m from 1) at the M - 1 position values x.
double shape(Shape s, const double* x, int nObj, int m) {
  const int last = nObj - m;  // x_1 .. x_{M-m} in the product
  double h = 1.0;
  if (s == Shape::linearDegenerate) {
    for (int i = 0; i < last; ++i) {
      h *= x[i];
    }
    // For m = 1 the product already covers every position value, and x[last] would be the distance
    // value.
    return m > 1 ? h * (1.0 - x[last]) : h;
  }
  if (s == Shape::concave) {
    for (int i = 0; i < last; ++i) {
      h *= std::sin(x[i] * pi / 2.0);
    }
    return m > 1 ? h * std::cos(x[last] * pi / 2.0) : h;
  }
  if (m == nObj) {
    if (s == Shape::convexMixed) {
      // mixed, alpha 1 and A 5
      return 1.0 - x[0] - std::cos(10.0 * pi * x[0] + pi / 2.0) / (10.0 * pi);
    }
    // disconnected, alpha and beta 1 and A 5
    const double c = std::cos(5.0 * x[0] * pi);
    // The squared cosine makes this rise and fall: x[0] = 0.2 gives 0.8 but 0.3 gives 1, so parts
    // of the shape are dominated.
    return 1.0 - x[0] * c * c;
  }
  for (int i = 0; i < last; ++i) {
    h *= 1.0 - std::cos(x[i] * pi / 2.0);
  }
  return m > 1 ? h * (1.0 - std::sin(x[last] * pi / 2.0)) : h;
}

// The default stands for 4 to 9: evaluateWfg refuses ids outside 1 to 9 before it asks.
Shape shapeOf(int id) {
  switch (id) {
    case 1:
      return Shape::convexMixed;
    case 2:
      return Shape::convexDisconnected;
    case 3:
      return Shape::linearDegenerate;
    default:
      return Shape::concave;
  }
}

// The reduction of the position values into M - 1 groups of k / (M - 1) and
// of the values from k to `end` into the last, by a weighted sum (`rising`
// weights or 1) or, with nonsep set, by r_nonsep of the group's size (l for
// the last).
void reduce(const double* y, std::size_t k, std::size_t end, std::size_t nObj, bool rising,
            bool nonsep, double* t) {
  // k must be a multiple of M - 1, or the remainder falls in no group. For k = 4 and M = 3, places
  // 0 and 1 go to t[0], 2 and 3 to t[1], and the rest to t[2].
  const std::size_t group = k / (nObj - 1);
  for (std::size_t i = 0; i + 1 < nObj; ++i) {
    t[i] = nonsep ? rNonsep(y, i * group, (i + 1) * group, group)
                  : rSum(y, i * group, (i + 1) * group, rising);
  }
  t[nObj - 1] = nonsep ? rNonsep(y, k, end, end - k) : rSum(y, k, end, rising);
}

// The transformations of WFG<id> of the n values y = z / 2i (changed) into
// the M values t.
void transform(int id, double* y, std::size_t n, std::size_t k, std::size_t nObj, double* t) {
  constexpr double paramA = 0.98 / 49.98;
  switch (id) {
    case 1:
      for (std::size_t i = k; i < n; ++i) {
        y[i] = bFlat(sLinear(y[i], 0.35), 0.8, 0.75, 0.85);
      }
      for (std::size_t i = 0; i < n; ++i) {
        // This covers the position values too, and it is steep: 0.5 becomes about 0.986.
        y[i] = bPoly(y[i], 0.02);
      }
      reduce(y, k, n, nObj, true, false, t);
      return;
    case 2:
    case 3: {
      for (std::size_t i = k; i < n; ++i) {
        y[i] = sLinear(y[i], 0.35);
      }
      // n - k must be even, or the last value has no pair. With k = 4 and n = 24 the ten results
      // land in places 4 to 13, where reduce stops.
      const std::size_t pairs = (n - k) / 2;
      // Pair j is read before place k + j, at most its first, is written.
      for (std::size_t j = 0; j < pairs; ++j) {
        y[k + j] = rNonsep(y, k + 2 * j, k + 2 * j + 2, 2);
      }
      reduce(y, k, k + pairs, nObj, false, false, t);
      return;
    }
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        y[i] = sMulti(y[i], 30.0, 10.0, 0.35);
      }
      reduce(y, k, n, nObj, false, false, t);
      return;
    case 5:
      for (std::size_t i = 0; i < n; ++i) {
        y[i] = sDecept(y[i], 0.35, 0.001, 0.05);
      }
      reduce(y, k, n, nObj, false, false, t);
      return;
    case 6:
      for (std::size_t i = k; i < n; ++i) {
        y[i] = sLinear(y[i], 0.35);
      }
      reduce(y, k, n, nObj, false, true, t);
      return;
    case 7:
      // Each bias reads the values after it, not yet changed.
      for (std::size_t i = 0; i < k; ++i) {
        y[i] = bParam(y[i], rSum(y, i + 1, n, false), paramA, 0.02, 50.0);
      }
      for (std::size_t i = k; i < n; ++i) {
        y[i] = sLinear(y[i], 0.35);
      }
      reduce(y, k, n, nObj, false, false, t);
      return;
    case 8:
      // Each bias reads the values before it as they were: from the last on.
      for (std::size_t i = n; i-- > k;) {
        // An ascending pass would feed biased values into the later means. As i stays at or above
        // k >= 1, the mean has at least one value.
        y[i] = bParam(y[i], rSum(y, 0, i, false), paramA, 0.02, 50.0);
      }
      for (std::size_t i = k; i < n; ++i) {
        y[i] = sLinear(y[i], 0.35);
      }
      reduce(y, k, n, nObj, false, false, t);
      return;
    case 9:
      // Ascending as in WFG7; the last value has none after it to average, so it stays unbiased.
      for (std::size_t i = 0; i + 1 < n; ++i) {
        y[i] = bParam(y[i], rSum(y, i + 1, n, false), paramA, 0.02, 50.0);
      }
      for (std::size_t i = 0; i < n; ++i) {
        y[i] = i < k ? sDecept(y[i], 0.35, 0.001, 0.05) : sMulti(y[i], 30.0, 95.0, 0.35);
      }
      reduce(y, k, n, nObj, false, true, t);
      return;
    default:
      refuse(id);
  }
}

// f_m = x_M + 2m h_m(x_1, ..., x_{M-1}).
void objectivesAt(Shape s, const double* x, int nObj, double* f) {
  for (int m = 1; m <= nObj; ++m) {
    f[m - 1] = x[nObj - 1] + 2.0 * m * shape(s, x, nObj, m);
  }
}

// The most position-related variables by default: 4 for 2 and 3 objectives,
// 2 (M - 1) for more.
int defaultPositions(int nObj) {
  // The result is a multiple of M - 1, as wfgRefusal asks: 4 for M = 3, 6 for M = 4.
  return std::max(4, 2 * (nObj - 1));
}

// Even, because WFG2 and WFG3 take the distance values in pairs.
constexpr int kDefaultDistance = 20;

// The front of the shape, where x_M = 0: in 2 objectives the curve, the
// non-dominated points thinned; in more, the concave one as the unit
// sphere's lattice scaled by 2m, the degenerate line at 1001 points, the
// others the non-dominated points of a grid of the position values.
template <int Id>
ClosedFormFront frontOf(int m) {
  constexpr Shape s = Id == 1   ? Shape::convexMixed
                      : Id == 2 ? Shape::convexDisconnected
                      : Id == 3 ? Shape::linearDegenerate
                                : Shape::concave;
  if (m < 2) {
    throw std::invalid_argument("wfg" + std::to_string(Id) + " has at least 2 objectives, not " +
                                std::to_string(m));
  }
  if (m == 2) {
    return {sampleCurve([](double t, double f[2]) {
              const double x[2] = {t, 0.0};
              objectivesAt(s, x, 2, f);
            }),
            true,
            {},
            "closed form: the front's shape at 100001 values of x1 in [0, 1], the non-dominated "
            "ones thinned to {points} points"};
  }
  const auto nObj = static_cast<std::size_t>(m);
  std::vector<double> f(nObj);
  std::vector<double> x(nObj, 0.0);
  if (s == Shape::concave) {
    ClosedFormFront front = unitSphereFront(m);
    for (std::size_t i = 0; i < front.points.size(); ++i) {
      // The points lie flat, M coordinates each, so i % nObj tells the objective: with M = 3, i =
      // 4 is the second and is multiplied by 4.
      front.points[i] *= 2.0 * static_cast<double>(i % nObj + 1);
    }
    front.origin =
        "closed form: {points} points of the unit sphere's positive part (simplex "
        "lattice), objective m scaled by 2m";
    return front;
  }
  if (s == Shape::linearDegenerate) {
    ClosedFormFront front{{}, false, {}, "closed form: {points} points of the front's line"};
    // With x_M = 0, evaluateWfg brings WFG3's x_2 to x_{M-1} to 0.5 whatever their t. The last
    // place is left at 0, the distance on the front.
    std::fill(x.begin(), x.end() - 1, 0.5);
    for (int i = 0; i <= 1000; ++i) {
      x[0] = i / 1000.0;
      objectivesAt(s, x.data(), m, f.data());
      front.points.insert(front.points.end(), f.begin(), f.end());
    }
    return front;
  }
  const std::vector<double> grid = unitGrid(m - 1, kMostFrontPoints);
  std::vector<double> points;
  for (std::size_t at = 0; at < grid.size(); at += nObj - 1) {
    std::copy(grid.begin() + static_cast<std::ptrdiff_t>(at),
              grid.begin() + static_cast<std::ptrdiff_t>(at + nObj - 1), x.begin());
    objectivesAt(s, x.data(), m, f.data());
    points.insert(points.end(), f.begin(), f.end());
  }
  return {nonDominatedPoints(points, m),
          false,
          {},
          "closed form: the non-dominated {points} of the front's shape on a grid of the "
          "position values"};
}

template <int Id>
void objectivesOf(const double* x, int n, int nObj, double* f) {
  evaluateWfg(Id, x, n, nObj, defaultPositions(nObj), f);
}

template <int Id>
void objectivesWithPositions(const double* x, int n, int nObj, int k, double* f,
                             std::vector<double>& scratch) {
  evaluateWfg(Id, x, n, nObj, k, f, scratch);
}

// z_i in [0, 2i].
std::vector<Variable> variablesOfCount(int /*nObj*/, int n) {
  std::vector<Variable> v;
  for (int i = 1; i <= n; ++i) {
    // The bound 2i is the divisor evaluateWfg uses to bring the value to [0, 1].
    v.push_back(Variable{0.0, 2.0 * i, cataloguePrecision});
  }
  return v;
}

const char* const kDescriptions[] = {
    "WFG1 (Huband et al. 2006): convex front, mixed in its last objective; biased",
    "WFG2 (Huband et al. 2006): convex front in disconnected pieces; non-separable",
    "WFG3 (Huband et al. 2006): linear front, degenerate in 3 or more objectives; non-separable",
    "WFG4 (Huband et al. 2006): concave front; multimodal",
    "WFG5 (Huband et al. 2006): concave front; deceptive",
    "WFG6 (Huband et al. 2006): concave front; non-separable",
    "WFG7 (Huband et al. 2006): concave front; position bias that depends on the distance",
    "WFG8 (Huband et al. 2006): concave front; distance bias that depends on the position",
    "WFG9 (Huband et al. 2006): concave front; multimodal, deceptive, non-separable",
};

template <int Id>
Problem problemOf() {
  // Static because the returned Problem carries its address; each Id has its own.
  static const PositionCount positions{
      defaultPositions, kDefaultDistance,
      [](int nObj, int n, int k) { return wfgRefusal(Id, nObj, n, k); },
      objectivesWithPositions<Id>};
  return {
      "wfg" + std::to_string(Id),
      std::string(kDescriptions[Id - 1]) + "; k + l variables, k = 4 and l = 20 by default",
      2,
      true,
      0,
      [](int nObj) { return variablesOfCount(nObj, defaultPositions(nObj) + kDefaultDistance); },
      [](int nObj) { return defaultPositions(nObj) + (Id == 2 || Id == 3 ? 2 : 1); },
      objectivesOf<Id>,
      nullptr,
      nullptr,
      {frontOf<Id>, std::nullopt},
      variablesOfCount,
      &positions};
}

}  // namespace

// Words the first rule broken. The order matters: one objective must be refused before k % (nObj -
// 1) would divide by 0, and k < n comes before the parity test so that n - k is positive there.
std::string wfgRefusal(int id, int nObj, int n, int k) {
  const std::string name = "wfg" + std::to_string(id);
  if (nObj < 2) {
    return name + " needs at least 2 objectives";
  }
  if (k < 1 || k % (nObj - 1) != 0) {
    return name + "'s position-related variables, k = " + std::to_string(k) +
           ", must be a positive multiple of M - 1 = " + std::to_string(nObj - 1);
  }
  if (k >= n) {
    return name + "'s position-related variables, k = " + std::to_string(k) +
           ", must be fewer than its " + std::to_string(n) +
           " variables: the others are distance-related";
  }
  if ((id == 2 || id == 3) && (n - k) % 2 != 0) {
    return name + "'s distance-related variables, l = n - k = " + std::to_string(n - k) +
           ", must be even";
  }
  return "";
}

void evaluateWfg(int id, const double* x, int n, int nObj, int k, double* f) {
  std::vector<double> scratch;
  evaluateWfg(id, x, n, nObj, k, f, scratch);
}

void evaluateWfg(int id, const double* x, int n, int nObj, int k, double* f,
                 std::vector<double>& scratch) {
  if (id < 1 || id > 9) {
    refuse(id);
  }
  const auto m = static_cast<std::size_t>(nObj);
  const auto size = static_cast<std::size_t>(n);
  // One buffer holds the n values y and then the M values t. The pointers are taken after resize,
  // which may move the storage. Old contents do not matter: y is filled below and t by reduce.
  scratch.resize(size + m);
  double* y = scratch.data();
  double* t = y + size;
  for (std::size_t i = 0; i < size; ++i) {
    y[i] = x[i] / (2.0 * static_cast<double>(i + 1));
  }
  transform(id, y, size, static_cast<std::size_t>(k), m, t);
  // x_i = max(t_M, A_i) (t_i - 0.5) + 0.5, A_i 1 but for WFG3's degenerate
  // x_2 .. x_{M-1} (A_i 0).
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const double a = id == 3 && i > 0 ? 0.0 : 1.0;
    // The loop leaves t[m - 1] alone, so every place uses the same distance. With A_i = 1 and t_M
    // at most 1, t_i is unchanged; for WFG3, t_M = 0.2 turns t_2 = 0.9 into 0.2 * 0.4 + 0.5 =
    // 0.58.
    t[i] = std::max(t[m - 1], a) * (t[i] - 0.5) + 0.5;
  }
  objectivesAt(shapeOf(id), t, nObj, f);
}

// The functions in a Problem receive no id when called, so each member has its own template
// instances, and familyMember picks them from the run-time id.
Problem wfgProblem(int id) {
  if (auto problem = familyMember<Problem, 1, 2, 3, 4, 5, 6, 7, 8, 9>(
          id, [](auto tag) { return problemOf<decltype(tag)::value>(); })) {
    return *problem;
  }
  refuse(id);
}

}  // namespace microag
