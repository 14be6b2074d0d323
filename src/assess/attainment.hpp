// Empirical attainment surfaces of a 2-objective study (Grunert da Fonseca,
// Fonseca and Hall 2001; López-Ibáñez, Paquete and Stützle 2010): the
// k-attainment surface of n runs bounds the points of objective space that
// at least k of the runs' fronts weakly dominate. The surface attained in
// 50 % of the runs is the study's median front; 25 % and 75 % give its
// spread.
//
// Computed exactly by a sweep along f1: at each f1 value x that a member
// has, each run's best f2 among its members with f1 <= x, and the k-th
// smallest of those over the runs; the surface's points are where that
// value falls. O(P n) for P members of n runs.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <microag/indicators/front.hpp>
#include "assess/assessment.hpp"
#include "assess/plot.hpp"

namespace microag {

// An attainment surface by its minimal points: f1 increasing, f2
// decreasing. Every point that one of them weakly dominates is attained.
using Surface = std::vector<std::array<double, 2>>;

// The k-attainment surface of the fronts (each of 2 objectives; members with
// a value that is not finite are left out, and an empty front attains
// nothing). Throws std::invalid_argument unless 1 <= k <= fronts.size() and
// every front has 2 objectives.
Surface attainmentSurface(const std::vector<Front>& fronts, std::size_t k);

// The runs out of n that a level in percent asks for: the surface attained
// in at least that share of the runs, ceil(percent n / 100), at least 1.
std::size_t attainmentCount(double percent, std::size_t runs);

struct GroupSurfaces {
  std::string name;
  std::size_t runs;
  std::vector<double> levels;     // in percent
  std::vector<Surface> surfaces;  // one per level
};

// Each group's surfaces at the levels. Throws std::runtime_error when the
// reference has not 2 objectives.
std::vector<GroupSurfaces> attainmentSurfaces(const Assessment& e,
                                              const std::vector<double>& levels);

// The surfaces as a JSON object (text): per group, per level, the points.
std::string attainmentJson(const std::vector<GroupSurfaces>& surfaces);

// Draws the surfaces, one plot per group over the reference front, the 50 %
// surface as a solid staircase and the others dashed, every plot on the same
// axes. Throws std::runtime_error as plotStudy.
void plotAttainment(const Assessment& e, const std::vector<GroupSurfaces>& surfaces,
                    const Picture& d);

}  // namespace microag
