#include <microag/problem/dtlz.hpp>

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <microag/problem/dtlz2.hpp>

#include "problem/catalogue_parts.hpp"

namespace microag {

namespace {

[[noreturn]] void refuse(int id) {
  throw std::invalid_argument("DTLZ" + std::to_string(id) + ": the family has 1 to 7");
}

// 100 (k + the sum of (x_i - 0.5)^2 - cos(20 pi (x_i - 0.5))): DTLZ1 and DTLZ3.
double gMultimodal(const double* tail, int k) {
  double sum = 0.0;
  for (int i = 0; i < k; ++i) {
    const double d = tail[i] - 0.5;
    sum += d * d - std::cos(20.0 * pi * d);
  }
  return 100.0 * (k + sum);
}

// The sum of (x_i - 0.5)^2: DTLZ2, DTLZ4 and DTLZ5.
double gSquares(const double* tail, int k) {
  double sum = 0.0;
  for (int i = 0; i < k; ++i) {
    sum += (tail[i] - 0.5) * (tail[i] - 0.5);
  }
  return sum;
}

// f[m] is (1 + g) times cos(angle(j)) for j from 0 to M - m - 2 and, but for
// f[0], sin(angle(M - m - 1)).
template <class Angle>
void sphere(Angle angle, double g, int nObj, double* f) {
  double product = 1.0 + g;
  for (int j = 0; j < nObj - 1; ++j) {
    const double a = angle(j);
    f[nObj - 1 - j] = product * std::sin(a);
    product *= std::cos(a);
  }
  f[0] = product;
}

void dtlz1(const double* x, int n, int nObj, double* f) {
  const double half = 0.5 * (1.0 + gMultimodal(x + nObj - 1, n - nObj + 1));
  double product = half;
  for (int j = 0; j < nObj - 1; ++j) {
    f[nObj - 1 - j] = product * (1.0 - x[j]);
    product *= x[j];
  }
  f[0] = product;
}

// DTLZ3 and DTLZ4: DTLZ2's sphere with the angles (x_j^alpha) pi / 2.
void sphereOfPowers(const double* x, int nObj, double alpha, double g, double* f) {
  sphere([&](int j) { return (alpha == 1.0 ? x[j] : std::pow(x[j], alpha)) * pi / 2.0; }, g, nObj,
         f);
}

// DTLZ5 and DTLZ6: the first angle x_1 pi / 2, the others
// pi / (4 (1 + g)) (1 + 2 g x_i), all pi / 4 on the front.
void degenerateSphere(const double* x, int nObj, double g, double* f) {
  sphere(
      [&](int j) {
        return j == 0 ? x[0] * pi / 2.0 : pi / (4.0 * (1.0 + g)) * (1.0 + 2.0 * g * x[j]);
      },
      g, nObj, f);
}

void dtlz7(const double* x, int n, int nObj, double* f) {
  const int k = n - nObj + 1;
  double sum = 0.0;
  for (int i = nObj - 1; i < n; ++i) {
    sum += x[i];
  }
  const double g = 1.0 + 9.0 * sum / k;
  double h = nObj;
  for (int i = 0; i < nObj - 1; ++i) {
    f[i] = x[i];
    h -= f[i] / (1.0 + g) * (1.0 + std::sin(3.0 * pi * f[i]));
  }
  f[nObj - 1] = (1.0 + g) * h;
}

// The front of DTLZ1: the simplex sum f = 0.5; in 2 objectives the segment,
// thinned.
ClosedFormFront simplexFront(int m) {
  const std::string origin =
      "closed form: {points} points of the simplex where the objectives sum to 0.5";
  if (m == 1) {
    return {{0.5}, false, {}, origin};
  }
  if (m == 2) {
    return {sampleCurve([](double t, double f[2]) {
              f[0] = 0.5 * t;
              f[1] = 0.5 * (1.0 - t);
            }),
            true,
            {},
            origin + ", evenly spread"};
  }
  const SimplexLattice lattice = simplexLattice(m, kMostFrontPoints);
  ClosedFormFront front{{}, false, {}, origin + " (simplex lattice)"};
  for (const unsigned w : lattice.weights) {
    front.points.push_back(0.5 * w / lattice.divisions);
  }
  return front;
}

// The front of DTLZ5 and DTLZ6: the objectives at the first angle t pi / 2,
// the others pi / 4, for 1001 values of t, evenly spread along the circle; in
// 2 objectives DTLZ2's quarter circle.
ClosedFormFront curveFront(int m) {
  if (m <= 2) {
    return unitSphereFront(m);
  }
  constexpr int intervals = 1000;
  const auto nObj = static_cast<std::size_t>(m);
  ClosedFormFront front{{}, false, {}, "closed form: {points} points of the front's curve"};
  std::vector<double> f(nObj);
  for (int i = 0; i <= intervals; ++i) {
    const double first = i / static_cast<double>(intervals) * pi / 2.0;
    sphere([&](int j) { return j == 0 ? first : pi / 4.0; }, 0.0, m, f.data());
    front.points.insert(front.points.end(), f.begin(), f.end());
  }
  return front;
}

// x (1 + sin(3 pi x)): what a position variable x takes from DTLZ7's f_M on
// the front. There g = 1 + 9/k times the distance variables' sum is at its
// least, 1, so f_M = (1 + g) (M - the sum of x (1 + sin(3 pi x)) / (1 + g))
// = 2 M - the sum of it.
double dtlz7Gain(double x) {
  return x * (1.0 + std::sin(3.0 * pi * x));
}

// The front of DTLZ7, where g is at its least, 1. A point is non-dominated
// exactly when each of its position variables x is: when no smaller x gains
// as much. In 2 objectives the curve, thinned; in more, the product of that
// set in each variable, sampled evenly along it.
ClosedFormFront disconnectedFront(int m) {
  if (m == 1) {
    return {{2.0}, false, {}, "closed form: the single point 2"};
  }
  if (m == 2) {
    return {sampleCurve([](double t, double f[2]) {
              f[0] = t;
              f[1] = 4.0 - dtlz7Gain(t);
            }),
            true,
            {},
            "closed form: the objectives where g = 1 for 100001 values of x1 in [0, 1], the "
            "non-dominated ones thinned to {points} points"};
  }
  constexpr int fine = 100000;
  std::vector<double> kept;
  double best = -1.0;
  for (int i = 0; i <= fine; ++i) {
    const double x = i / static_cast<double>(fine);
    if (dtlz7Gain(x) > best) {
      best = dtlz7Gain(x);
      kept.push_back(x);
    }
  }
  const auto dims = static_cast<std::size_t>(m - 1);
  std::size_t side = 2;
  while (std::pow(static_cast<double>(side + 1), m - 1) <= static_cast<double>(kMostFrontPoints)) {
    ++side;
  }
  std::vector<double> values;
  for (std::size_t i = 0; i < side; ++i) {
    values.push_back(kept[i * (kept.size() - 1) / (side - 1)]);
  }
  ClosedFormFront front{{},
                        false,
                        {},
                        "closed form: the objectives where g = 1 at {points} points, each "
                        "position variable sampled evenly from its non-dominated values"};
  std::size_t count = 1;
  for (std::size_t k = 0; k < dims; ++k) {
    count *= side;
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t rest = i;
    double h = 2.0 * m;
    for (std::size_t k = 0; k < dims; ++k) {
      const double x = values[rest % side];
      rest /= side;
      front.points.push_back(x);
      h -= dtlz7Gain(x);
    }
    front.points.push_back(h);
  }
  return front;
}

struct DtlzMember {
  int id;
  const char* description;
  int k;  // the default number of distance variables
  ClosedFormFront (*front)(int nObj);
};

constexpr DtlzMember kFamily[] = {
    {1,
     "DTLZ1 (Deb, Thiele, Laumanns, Zitzler 2002): linear front behind many local fronts; M + 4 "
     "variables for M objectives",
     5, simplexFront},
    {3,
     "DTLZ3 (Deb, Thiele, Laumanns, Zitzler 2002): spherical front behind many local fronts; "
     "M + 9 variables",
     10, unitSphereFront},
    {4,
     "DTLZ4 (Deb, Thiele, Laumanns, Zitzler 2002): spherical front, points biased towards its "
     "edges; M + 9 variables",
     10, unitSphereFront},
    {5, "DTLZ5 (Deb, Thiele, Laumanns, Zitzler 2002): degenerate front, a curve; M + 9 variables",
     10, curveFront},
    {6,
     "DTLZ6 (Deb, Thiele, Laumanns, Zitzler 2002): degenerate front, a curve, harder to reach; "
     "M + 9 variables",
     10, curveFront},
    {7,
     "DTLZ7 (Deb, Thiele, Laumanns, Zitzler 2002): front in 2^(M-1) disconnected pieces; M + 19 "
     "variables",
     20, disconnectedFront},
};

const DtlzMember& member(int id) {
  for (const DtlzMember& m : kFamily) {
    if (m.id == id) {
      return m;
    }
  }
  refuse(id);
}

// The catalogue's functions take no state: one instance per member.
template <int Id>
void objectivesOf(const double* x, int n, int nObj, double* f) {
  evaluateDtlz(Id, x, n, nObj, f);
}

template <int Id>
Problem problemOf() {
  return {"dtlz" + std::to_string(Id),
          member(Id).description,
          3,
          true,
          0,
          [](int nObj) { return identicalVariables(nObj + member(Id).k - 1, 0.0, 1.0); },
          [](int nObj) { return nObj; },
          objectivesOf<Id>,
          nullptr,
          nullptr,
          {member(Id).front, std::nullopt},
          [](int, int n) { return identicalVariables(n, 0.0, 1.0); }};
}

}  // namespace

void evaluateDtlz(int id, const double* x, int n, int nObj, double* f) {
  const double* tail = x + nObj - 1;
  const int k = n - nObj + 1;
  switch (id) {
    case 1:
      dtlz1(x, n, nObj, f);
      return;
    case 2:
      evaluateDtlz2(x, n, nObj, f);
      return;
    case 3:
      sphereOfPowers(x, nObj, 1.0, gMultimodal(tail, k), f);
      return;
    case 4:
      sphereOfPowers(x, nObj, 100.0, gSquares(tail, k), f);
      return;
    case 5:
      degenerateSphere(x, nObj, gSquares(tail, k), f);
      return;
    case 6: {
      double g = 0.0;
      for (int i = 0; i < k; ++i) {
        g += std::pow(tail[i], 0.1);
      }
      degenerateSphere(x, nObj, g, f);
      return;
    }
    case 7:
      dtlz7(x, n, nObj, f);
      return;
    default:
      refuse(id);
  }
}

Problem dtlzProblem(int id) {
  if (auto problem = familyMember<Problem, 1, 3, 4, 5, 6, 7>(
          id, [](auto tag) { return problemOf<decltype(tag)::value>(); })) {
    return *problem;
  }
  refuse(id);
}

}  // namespace microag
