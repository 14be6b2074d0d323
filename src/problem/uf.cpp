/*
 * Evaluates ten test functions of two or three objectives and packs each, with its variable bounds
 * and a sampled Pareto front, into a catalogue entry. evaluateUf checks the id and passes it to
 * twoObjectives (1 to 7) or threeObjectives (8 to 10). Both add to a fixed front shape one
 * distance per objective, which is zero when the variables after the position ones lie on the
 * Pareto set. frontOf states the same shapes a second time as closed forms, so a changed objective
 * formula needs the matching change there.
 */
#include <microag/problem/uf.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <microag/problem/dtlz2.hpp>

#include "problem/catalogue_parts.hpp"

namespace microag {

namespace {

[[noreturn]] void refuse(int id) {
  throw std::invalid_argument("UF" + std::to_string(id) + ": the family has UF1 to UF10");
}

// The terms of the two-objective members: the variables x_j, j from 2 to n
// (from 1, as the paper counts them), split by the parity of j; each of the
// two sums ends as 2 / |J| times its terms.
struct Parity {
  // Slot 0 gathers odd j and ends in f[0], slot 1 even j and f[1]. The products start at 1 because
  // they are multiplied up.
  double sum[2] = {0.0, 0.0};
  double product[2] = {1.0, 1.0};
  int count[2] = {0, 0};
};

// sin(6 pi x1 + j pi / n): where x_j lies on the Pareto set of UF1 and UF4
// to UF7.
double sineSet(const double* x, int j, int n) {
  return std::sin(6.0 * pi * x[0] + j * pi / n);
}

// Needs n >= 3: with n = 2 only j = 2 exists, the odd slot stays empty and its mean becomes
// infinity times zero, a NaN. x[0] must not be negative, since several members take a root of it.
void twoObjectives(int id, const double* x, int n, double* f) {
  Parity p;
  for (int j = 2; j <= n; ++j) {
    const double xj = x[j - 1];
    // A slot number, not a truth value: j = 5 gives 0, j = 2 gives 1.
    const int odd = j % 2 == 1 ? 0 : 1;  // J1: odd j; J2: even j
    double y = 0.0;
    switch (id) {
      case 2: {
        const double amplitude =
            0.3 * x[0] * x[0] * std::cos(24.0 * pi * x[0] + 4.0 * j * pi / n) + 0.6 * x[0];
        const double angle = 6.0 * pi * x[0] + j * pi / n;
        y = xj - amplitude * (odd == 0 ? std::cos(angle) : std::sin(angle));
        break;
      }
      case 3:
        // The exponent grows from 0.5 at j = 2 to 2 at j = n, so each variable follows its own
        // power of x1.
        y = xj - std::pow(x[0], 0.5 * (1.0 + 3.0 * (j - 2.0) / (n - 2.0)));
        break;
      default:
        y = xj - sineSet(x, j, n);
    }
    double term = y * y;
    if (id == 4) {
      // Not monotonic: the term is about 0.119 at |y| = 1 but 0.036 at |y| = 2, so a variable far
      // from the set can cost less than a nearer one.
      term = std::fabs(y) / (1.0 + std::exp(2.0 * std::fabs(y)));
    } else if (id == 5) {
      term = 2.0 * y * y - std::cos(4.0 * pi * y) + 1.0;
    }
    p.sum[odd] += term;
    // Accumulated for every id, but read only for UF3 and UF6.
    p.product[odd] *= std::cos(20.0 * y * pi / std::sqrt(static_cast<double>(j)));
    ++p.count[odd];
  }
  double distance[2];
  for (int k = 0; k < 2; ++k) {
    // With every y at 0 the sum is 0 and the product 1, so the + 2 brings the expression to
    // exactly 0 on the Pareto set.
    const double terms = id == 3 || id == 6 ? 4.0 * p.sum[k] - 2.0 * p.product[k] + 2.0 : p.sum[k];
    distance[k] = 2.0 / p.count[k] * terms;
  }
  const double x1 = x[0];
  switch (id) {
    case 4:
      f[0] = x1 + distance[0];
      f[1] = 1.0 - x1 * x1 + distance[1];
      return;
    case 5: {
      // Up to 0.15 is added to both objectives, and nothing where x1 is a multiple of 1/20. Those
      // 21 values of x1 give the isolated points listed in frontOf.
      const double ripple = (1.0 / 20.0 + 0.1) * std::fabs(std::sin(20.0 * pi * x1));
      f[0] = x1 + ripple + distance[0];
      f[1] = 1.0 - x1 + ripple + distance[1];
      return;
    }
    case 6: {
      // The sine is not positive for x1 in [1/4, 1/2] and [3/4, 1], so max leaves these pieces on
      // the line; at x1 = 1/8 both objectives rise by 0.7.
      const double ripple = std::max(0.0, 2.0 * (1.0 / 4.0 + 0.1) * std::sin(4.0 * pi * x1));
      f[0] = x1 + ripple + distance[0];
      f[1] = 1.0 - x1 + ripple + distance[1];
      return;
    }
    case 7: {
      // The fifth root crowds evenly spread x1 towards f1 = 1: x1 = 0.00001 already gives 0.1.
      const double root = std::pow(x1, 0.2);
      f[0] = root + distance[0];
      f[1] = 1.0 - root + distance[1];
      return;
    }
    default:
      f[0] = x1 + distance[0];
      f[1] = 1.0 - std::sqrt(x1) + distance[1];
  }
}

// Needs n >= 5: j = 3, 4 and 5 fall into groups 2, 0 and 1, and an empty group would make its
// distance a NaN.
void threeObjectives(int id, const double* x, int n, double* f) {
  double sum[3] = {0.0, 0.0, 0.0};
  int count[3] = {0, 0, 0};
  for (int j = 3; j <= n; ++j) {
    // J1: j - 1 a multiple of 3; J2: j - 2; J3: j.
    const int group = (j - 1) % 3 == 0 ? 0 : ((j - 2) % 3 == 0 ? 1 : 2);
    const double y = x[j - 1] - 2.0 * x[1] * std::sin(2.0 * pi * x[0] + j * pi / n);
    sum[group] += id == 10 ? 4.0 * y * y - std::cos(8.0 * pi * y) + 1.0 : y * y;
    ++count[group];
  }
  double distance[3];
  for (int k = 0; k < 3; ++k) {
    distance[k] = 2.0 / count[k] * sum[k];
  }
  if (id == 9) {
    // Zero for x1 up to 1/4 and from 3/4 on, where the three objectives then sum to 1 plus the
    // distances; at x1 = 1/2 it peaks at 1.1 and lifts the points off that plane.
    const double bulge = std::max(0.0, 1.1 * (1.0 - 4.0 * (2.0 * x[0] - 1.0) * (2.0 * x[0] - 1.0)));
    f[0] = 0.5 * (bulge + 2.0 * x[0]) * x[1] + distance[0];
    f[1] = 0.5 * (bulge - 2.0 * x[0] + 2.0) * x[1] + distance[1];
    f[2] = 1.0 - x[1] + distance[2];
    return;
  }
  // Without the distances the squares of the three sum to 1, hence unitSphereFront(3) in frontOf.
  f[0] = std::cos(0.5 * pi * x[0]) * std::cos(0.5 * pi * x[1]) + distance[0];
  f[1] = std::cos(0.5 * pi * x[0]) * std::sin(0.5 * pi * x[1]) + distance[1];
  f[2] = std::sin(0.5 * pi * x[0]) + distance[2];
}

template <int Id>
void objectivesOf(const double* x, int n, int /*nObj*/, double* f) {
  evaluateUf(Id, x, n, f);
}

constexpr int objectivesOfMember(int id) {
  return id >= 8 ? 3 : 2;
}

// x1 (and x2 from UF8 on) in [0, 1]; the others in [-1, 1], [0, 1] (UF3) or
// [-2, 2] (UF4, UF8 to UF10).
template <int Id>
std::vector<Variable> variablesOfCount(int /*nObj*/, int n) {
  // The bounds are symmetric, -wide to wide, except for UF3, which does not read this value.
  const double wide = Id == 3 ? 0.0 : (Id == 4 || Id >= 8 ? 2.0 : 1.0);
  std::vector<Variable> v = identicalVariables(n, Id == 3 ? 0.0 : -wide, Id == 3 ? 1.0 : wide);
  // The position variables, one fewer than the objectives, get [0, 1] back: v[0] alone up to UF7,
  // v[0] and v[1] from UF8 on.
  for (int k = 0; k < objectivesOfMember(Id) - 1; ++k) {
    v[static_cast<std::size_t>(k)] = Variable{0.0, 1.0, cataloguePrecision};
  }
  return v;
}

template <int Id>
std::vector<Variable> variablesOf(int nObj) {
  return variablesOfCount<Id>(nObj, 30);
}

// A front of two objectives along a curve, sampled at 100001 values of f1
// in [0, 1] and thinned.
ClosedFormFront curve(void (*objectives)(double t, double f[2]), const std::string& shape) {
  return {sampleCurve(objectives),
          true,
          {},
          "closed form: " + shape + " for 100001 values of f1 in [0, 1], the non-dominated " +
              "ones thinned to {points} points"};
}

ClosedFormFront frontOf(int id) {
  switch (id) {
    case 4:
      return curve(
          [](double t, double f[2]) {
            f[0] = t;
            f[1] = 1.0 - t * t;
          },
          "f2 = 1 - f1^2");
    case 5: {
      ClosedFormFront front{{}, false, {}, "closed form: the 21 points (i / 20, 1 - i / 20)"};
      for (int i = 0; i <= 20; ++i) {
        front.points.push_back(i / 20.0);
        front.points.push_back(1.0 - i / 20.0);
      }
      return front;
    }
    case 6: {
      // The isolated point f1 = 0, then the pieces [1/4, 1/2] and [3/4, 1].
      ClosedFormFront front{{0.0, 1.0},
                            false,
                            {},
                            "closed form: f2 = 1 - f1 at f1 = 0 and at 500 values of f1 in each "
                            "of [1/4, 1/2] and [3/4, 1]"};
      for (const double start : {0.25, 0.75}) {
        for (int i = 0; i < 500; ++i) {
          // Dividing by 499 puts both ends of each piece among its 500 points.
          const double f1 = start + 0.25 * i / 499.0;
          front.points.push_back(f1);
          front.points.push_back(1.0 - f1);
        }
      }
      return front;
    }
    case 7:
      // Here t is f1 itself, so the fifth root of the objective does not appear.
      return curve(
          [](double t, double f[2]) {
            f[0] = t;
            f[1] = 1.0 - t;
          },
          "f2 = 1 - f1");
    case 8:
    case 10:
      return unitSphereFront(3);
    case 9: {
      // f1 + f2 + f3 = 1 with f1 in [0, (1 - f3) / 4] or [3 (1 - f3) / 4, 1 - f3].
      ClosedFormFront front{{},
                            false,
                            {},
                            "closed form: the plane f1 + f2 + f3 = 1 where f1 lies in the first "
                            "or the last quarter of [0, 1 - f3], at {points} points"};
      constexpr int levels = 70;
      constexpr int across = 70;
      for (int a = 0; a <= levels; ++a) {
        const double f3 = a / static_cast<double>(levels);
        for (int b = 0; b <= across; ++b) {
          const double share = b / static_cast<double>(across);
          // The first half of the shares lies in [0, 1/4], the second in [3/4, 1].
          const double part = share < 0.5 ? share / 2.0 : 0.75 + (share - 0.5) / 2.0;
          // Share 34/70 gives part 0.243 and share 35/70 gives 0.75, so nothing falls in the gap.
          // At f3 = 1 all 71 shares give the same point (0, 0, 1).
          const double f1 = part * (1.0 - f3);
          front.points.insert(front.points.end(), {f1, 1.0 - f3 - f1, f3});
        }
      }
      front.points = nonDominatedPoints(front.points, 3);
      return front;
    }
    default:
      return curve(
          [](double t, double f[2]) {
            f[0] = t;
            f[1] = 1.0 - std::sqrt(t);
          },
          "f2 = 1 - sqrt(f1)");
  }
}

// Indexed by the id itself; the first entry only fills slot 0, so the order must follow the ids.
const char* const kDescriptions[] = {
    "",
    "UF1 (CEC 2009): convex front; Pareto set a curve through the variables",
    "UF2 (CEC 2009): convex front; Pareto set a curve through the variables",
    "UF3 (CEC 2009): convex front; multimodal",
    "UF4 (CEC 2009): concave front",
    "UF5 (CEC 2009): front of 21 points on a line",
    "UF6 (CEC 2009): linear front in three pieces",
    "UF7 (CEC 2009): linear front",
    "UF8 (CEC 2009): spherical front",
    "UF9 (CEC 2009): front in two pieces of a plane",
    "UF10 (CEC 2009): spherical front behind many local fronts",
};

template <int Id>
Problem problemOf() {
  return {"uf" + std::to_string(Id),
          kDescriptions[Id],
          objectivesOfMember(Id),
          false,
          0,
          variablesOf<Id>,
          [](int) { return Id >= 8 ? 5 : 3; },
          objectivesOf<Id>,
          nullptr,
          nullptr,
          {[](int) { return frontOf(Id); }, std::nullopt},
          variablesOfCount<Id>};
}

}  // namespace

void evaluateUf(int id, const double* x, int n, double* f) {
  // The check belongs here because twoObjectives would treat an unknown id as UF1 through its
  // default branches.
  if (id < 1 || id > 10) {
    refuse(id);
  }
  if (id >= 8) {
    threeObjectives(id, x, n, f);
  } else {
    twoObjectives(id, x, n, f);
  }
}

Problem ufProblem(int id) {
  // Turns the run-time id into the template argument that problemOf needs; an id outside the list
  // falls through to refuse.
  if (auto problem = familyMember<Problem, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10>(
          id, [](auto tag) { return problemOf<decltype(tag)::value>(); })) {
    return *problem;
  }
  refuse(id);
}

}  // namespace microag
