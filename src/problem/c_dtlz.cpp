#include <microag/problem/c_dtlz.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <microag/engine/function_problem.hpp>
#include <microag/problem/dtlz.hpp>
#include <microag/problem/dtlz2.hpp>

#include "problem/catalogue_parts.hpp"

namespace microag {

namespace {

[[noreturn]] void refuse(int id) {
  throw std::invalid_argument("C" + std::to_string(id) +
                              "-DTLZ: the family has C1-DTLZ1, C2-DTLZ2 and C3-DTLZ4");
}

// The DTLZ problem each member constrains, and its default distance
// variables k.
constexpr int kBase[] = {0, 1, 2, 4};
constexpr int kDistance[] = {0, 5, 10, 10};

void baseObjectives(int id, const double* x, int n, int nObj, double* f) {
  if (kBase[id] == 2) {
    evaluateDtlz2(x, n, nObj, f);
  } else {
    evaluateDtlz(kBase[id], x, n, nObj, f);
  }
}

double c2Radius(int nObj) {
  return nObj == 3 ? 0.4 : 0.5;
}

// The least t >= 1 at which t u lies within a C2-DTLZ2 ball, each of radius
// r about a point c of the unit sphere (|c| = 1): t^2 - 2 t u.c + 1 - r^2 <= 0;
// -1 where no ball meets the ray.
double c2Reach(const double* u, int nObj) {
  const double r = c2Radius(nObj);
  double best = -1.0;
  const auto ball = [&](double along) {
    const double disc = along * along - (1.0 - r * r);
    if (disc < 0.0) {
      return;
    }
    const double high = along + std::sqrt(disc);
    if (high < 1.0) {
      return;
    }
    const double t = std::max(1.0, along - std::sqrt(disc));
    best = best < 0.0 ? t : std::min(best, t);
  };
  double centre = 0.0;
  for (int i = 0; i < nObj; ++i) {
    ball(u[i]);  // the corner e_i: u.c = u_i
    centre += u[i];
  }
  ball(centre / std::sqrt(static_cast<double>(nObj)));
  return best;
}

// The least t >= 1 at which t u lies outside every C3-DTLZ4 ellipsoid:
// t^2 (1 - 3 u_j^2 / 4) >= 1 for every j.
double c3Reach(const double* u, int nObj) {
  double t = 1.0;
  for (int j = 0; j < nObj; ++j) {
    t = std::max(t, 1.0 / std::sqrt(1.0 - 0.75 * u[j] * u[j]));
  }
  return t;
}

// The front of C2-DTLZ2 or C3-DTLZ4: along each direction u of the unit
// sphere's positive part the nearest feasible point t u (DTLZ2's and DTLZ4's
// objectives are (1 + g) times a unit vector, any t = 1 + g >= 1 reachable),
// the non-dominated ones kept.
ClosedFormFront radialFront(int id, int nObj, const std::vector<double>& directions, bool thin,
                            const std::string& origin) {
  ClosedFormFront front{{}, thin, {}, origin};
  const auto m = static_cast<std::size_t>(nObj);
  for (std::size_t at = 0; at + m <= directions.size(); at += m) {
    const double* u = directions.data() + at;
    const double t = id == 2 ? c2Reach(u, nObj) : c3Reach(u, nObj);
    if (t < 0.0) {
      continue;
    }
    for (std::size_t k = 0; k < m; ++k) {
      front.points.push_back(t * u[k]);
    }
  }
  front.points = nonDominatedPoints(front.points, nObj);
  return front;
}

// Directions of the unit sphere's positive part: a simplex lattice of about
// `mostPoints` points projected onto the sphere (in 2 objectives, DTLZ2's
// densely sampled quarter circle).
std::vector<double> sphereDirections(int nObj, std::size_t mostPoints) {
  if (nObj == 2) {
    return unitSphereFront(2).points;
  }
  const auto m = static_cast<std::size_t>(nObj);
  const SimplexLattice lattice = simplexLattice(nObj, mostPoints);
  std::vector<double> directions;
  for (std::size_t at = 0; at < lattice.weights.size(); at += m) {
    double norm = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
      norm += static_cast<double>(lattice.weights[at + k]) * lattice.weights[at + k];
    }
    norm = std::sqrt(norm);
    for (std::size_t k = 0; k < m; ++k) {
      directions.push_back(lattice.weights[at + k] / norm);
    }
  }
  return directions;
}

template <int Id>
ClosedFormFront frontOf(int nObj) {
  if (Id == 1) {
    ClosedFormFront front = dtlzProblem(1).referenceFront.closedForm(nObj);
    front.origin += ", all of it feasible";
    return front;
  }
  if (Id == 2) {
    // The balls hold a small part of the sphere: a finer lattice, so that
    // some thousands of its directions meet them.
    return radialFront(2, nObj, sphereDirections(nObj, 2 * kMostFrontPoints), nObj == 2,
                       "closed form: along directions of the unit sphere's positive part, the "
                       "nearest points within the feasible balls, the non-dominated ones" +
                           std::string(nObj == 2 ? " thinned to {points} points" : ""));
  }
  return radialFront(3, nObj, sphereDirections(nObj, kMostFrontPoints), nObj == 2,
                     "closed form: along directions of the unit sphere's positive part, the "
                     "nearest points outside the ellipsoids, the non-dominated ones" +
                         std::string(nObj == 2 ? " thinned to {points} points" : ""));
}

template <int Id>
void objectivesOf(const double* x, int n, int nObj, double* f) {
  baseObjectives(Id, x, n, nObj, f);
}

template <int Id>
int violationsOf(const double* x, int n, int nObj) {
  // The objectives on the stack, so that an evaluation allocates nothing;
  // past 64 of them, in a buffer of the thread's own.
  constexpr int onStack = 64;
  double small[onStack];
  thread_local std::vector<double> large;
  double* f = small;
  if (nObj > onStack) {
    large.resize(static_cast<std::size_t>(nObj));
    f = large.data();
  }
  baseObjectives(Id, x, n, nObj, f);
  return violationMeasure(cDtlzViolation(Id, f, nObj));
}

const char* const kDescriptions[] = {
    "",
    "C1-DTLZ1 (Jain, Deb 2014): DTLZ1 feasible in a thin band above its linear front; M + 4 "
    "variables",
    "C2-DTLZ2 (Jain, Deb 2014): DTLZ2 feasible near the corners and the centre of its "
    "spherical front; M + 9 variables",
    "C3-DTLZ4 (Jain, Deb 2014): DTLZ4 feasible outside M ellipsoids, its front on their "
    "boundary; M + 9 variables",
};

template <int Id>
Problem problemOf() {
  Problem p{"c" + std::to_string(Id) + "-dtlz" + std::to_string(kBase[Id]),
            kDescriptions[Id],
            3,
            true,
            Id == 3 ? 3 : 1,  // C3-DTLZ4: one per objective, M
            [](int nObj) { return identicalVariables(nObj + kDistance[Id] - 1, 0.0, 1.0); },
            [](int nObj) { return nObj; },
            objectivesOf<Id>,
            nullptr,
            nullptr,
            {frontOf<Id>, std::nullopt},
            [](int, int n) { return identicalVariables(n, 0.0, 1.0); }};
  p.scaledViolations = violationsOf<Id>;
  return p;
}

}  // namespace

double cDtlzViolation(int id, const double* f, int nObj) {
  const auto m = static_cast<std::size_t>(nObj);
  switch (id) {
    case 1: {
      double c = 1.0 - f[m - 1] / 0.6;
      for (std::size_t i = 0; i + 1 < m; ++i) {
        c -= f[i] / 0.5;
      }
      return std::max(0.0, -c);
    }
    case 2: {
      const double r = c2Radius(nObj);
      double squares = 0.0;
      double centre = 0.0;
      const double middle = 1.0 / std::sqrt(static_cast<double>(nObj));
      for (std::size_t i = 0; i < m; ++i) {
        squares += f[i] * f[i];
        centre += (f[i] - middle) * (f[i] - middle);
      }
      double least = centre - r * r;
      for (std::size_t i = 0; i < m; ++i) {
        // (f_i - 1)^2 + the sum of f_j^2 for j != i.
        least = std::min(least, squares - 2.0 * f[i] + 1.0 - r * r);
      }
      return std::max(0.0, least);
    }
    case 3: {
      double squares = 0.0;
      for (std::size_t i = 0; i < m; ++i) {
        squares += f[i] * f[i];
      }
      double violation = 0.0;
      for (std::size_t j = 0; j < m; ++j) {
        violation += std::max(0.0, 1.0 - (squares - 0.75 * f[j] * f[j]));
      }
      return violation;
    }
    default:
      refuse(id);
  }
}

Problem cDtlzProblem(int id) {
  if (auto problem = familyMember<Problem, 1, 2, 3>(
          id, [](auto tag) { return problemOf<decltype(tag)::value>(); })) {
    return *problem;
  }
  refuse(id);
}

}  // namespace microag
