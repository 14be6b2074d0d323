// The reference fronts that follow from a closed form: the problem's own
// objectives evaluated along its known Pareto-optimal set.
#pragma once

#include <cstddef>

#include <microag/indicators/indicators.hpp>

namespace microag {

// How many points a two-objective reference front keeps: about this many,
// spread evenly along it (thinning.hpp).
constexpr std::size_t kPuntosFrente2 = 1000;
// The most points the lattice of a reference front of 3 or more objectives
// may have.
constexpr std::size_t kPuntosFrenteMayor = 5000;

// A ZDT problem's front: its objectives at x = (t, 0) for 100001 values of t
// evenly spaced over [0, 1] (every ZDT problem reaches its front where all
// variables but x1 are 0), the non-dominated ones, thinned.
Frente frenteZDT(int id);

// DTLZ2's front, the positive part of the unit sphere in nObj objectives. In
// 2 objectives, the quarter circle: the objectives at x = (t, 0.5) for 100001
// values of t, thinned. In 3 or more, the simplex lattice of Das and Dennis
// with the most divisions that give at most kPuntosFrenteMayor points,
// projected onto the sphere. In 1 objective, the single point 1.
Frente frenteDTLZ2(std::size_t nObj);

// truss2's reference: Kursawe's function on the built-in configuration's
// first three variables is least in both objectives at their lower bounds, so
// the front is that one point; the reference point is the function at their
// upper bounds, the worst that truss2 can reach.
Referencia referenciaTruss2();

}  // namespace microag
