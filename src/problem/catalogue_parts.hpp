// What the catalogue's problems share: the precision of their default
// variables, pi, the count of violated constraints, and the sampling of a
// closed-form front along a curve.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <vector>

#include <microag/engine/configuration.hpp>

namespace microag {

// Decimal digits of precision of the catalogue's default variables (truss2 and
// kursawe aside): a variable over [0, 1] gets 14 binary digits, one over
// [-5, 5] gets 17.
constexpr int cataloguePrecision = 4;

constexpr double pi = 3.14159265358979323846;

// That many variables over [linf, lsup] at the catalogue's precision.
std::vector<Variable> identicalVariables(int howMany, double linf, double lsup);

// Number of constraints violated, each given by its slack: a constraint holds
// when its slack is 0 or above; a slack that is not a number is a violation.
int countViolations(std::initializer_list<double> slacks);

// A two-objective front that is the curve t -> objectives(t), t in [0, 1],
// sampled at 100001 evenly spaced values of t: the objectives of the samples
// one after another, for ClosedFormFront::points with thin set.
std::vector<double> sampleCurve(void (*objectives)(double t, double f[2]));

// The most points of a closed-form front of 3 or more objectives that is not
// thinned: a lattice, a grid or a sampled curve.
constexpr std::size_t kMostFrontPoints = 5000;

// The simplex lattice of Das and Dennis in nObj >= 2 dimensions with the most
// divisions (at least 1) that give at most `mostPoints` points: every point of
// nObj whole numbers from 0 that sum to `divisions`, one after another.
struct SimplexLattice {
  unsigned divisions;
  std::vector<unsigned> weights;
};
SimplexLattice simplexLattice(int nObj, std::size_t mostPoints);

// The points of a grid over [0, 1]^dims, 0 and 1 included, with the most
// values a side (at least 2) that give at most `mostPoints` points: dims
// coordinates a point, one point after another.
std::vector<double> unitGrid(int dims, std::size_t mostPoints);

// The member of a family whose runtime id is `id`, made by `make` from the id
// as a compile-time constant (std::integral_constant<int, Id>), for families
// whose members are template instances; nullopt for an id not among Ids.
template <class Member, int... Ids, class Make>
std::optional<Member> familyMember(int id, Make make) {
  std::optional<Member> found;
  (void)((id == Ids && (found = make(std::integral_constant<int, Ids>{}), true)) || ...);
  return found;
}

// The points of `points` (nObj values each) that no other one dominates,
// each once, in their order.
std::vector<double> nonDominatedPoints(const std::vector<double>& points, int nObj);

}  // namespace microag
