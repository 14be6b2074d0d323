// Choosing members of a front for a decision: knee points, the points of
// highest trade-off, compromise by an achievement scalarising function,
// pseudo-weights, and the best member under bounds on the others. Each
// choice works on the front's objectives, normalised by its ideal and nadir
// points or by bounds the user gives, and gives the members' indices in the
// front's order, the same on every machine (ties go to the lowest index).
//
// The definitions follow pymoo's decision-making tools and Deb's
// pseudo-weights (Deb, Multi-Objective Optimization Using Evolutionary
// Algorithms, 2001), and the achievement scalarising function of
// Wierzbicki (1980); docs/choosing.md has them with examples.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <microag/engine/region.hpp>
#include <microag/indicators/front.hpp>

namespace microag {

// The box that maps objective k to [0, 1]: (f_k - low_k) / (high_k - low_k);
// an objective whose range is 0 is taken as it is, less low_k.
struct Normalisation {
  std::vector<double> low;   // the ideal point, or the user's lower bounds
  std::vector<double> high;  // the nadir point, or the user's upper bounds
};

// The front's ideal point (each objective's least value) and nadir point
// (each objective's greatest value over the front's points), leaving out
// points with a NaN objective. Throws std::invalid_argument for a front
// with no such point.
Normalisation frontNormalisation(const Front& front);

// A bound on one objective's value (raw, not normalised): ObjectiveBound
// (engine/region.hpp), the same that a search aims at.

// One way of choosing, as a user writes it (parseChoice).
struct Choice {
  enum class Kind {
    knee,          // the member farthest from the hyperplane through the extremes
    tradeoff,      // the `count` members of highest trade-off
    compromise,    // the least achievement scalarising function
    pseudoWeight,  // the pseudo-weight vector nearest `weights`
    bestBounded,   // the least `objective` among the members within `bounds`
    withinBounds,  // every member within `bounds`
  };
  Kind kind = Kind::knee;
  std::size_t count = 1;          // tradeoff
  std::vector<double> weights;    // compromise, pseudoWeight
  std::vector<double> reference;  // compromise: raw values; empty: the ideal
  std::size_t objective = 0;      // bestBounded, from 0
  std::vector<ObjectiveBound> bounds;
};

// Reads a choice for a front of nObj objectives:
//   knee
//   tradeoff            tradeoff:K
//   asf:w1,...,wM       asf:w1,...,wM@z1,...,zM   (weights > 0; z a reference point)
//   pseudo:w1,...,wM    (weights >= 0, not all 0; taken as shares of their sum)
//   min fJ              min fJ, fK<=v, ...        (the best fJ within the bounds)
//   fK<=v, ...          (every member within the bounds; also <, >= and >)
// Objectives are f1 to fM. Throws std::invalid_argument naming the part of
// the text that is wrong and why.
Choice parseChoice(const std::string& text, std::size_t nObj);

// Reads "l1,...,lM:h1,...,hM" as a Normalisation; throws
// std::invalid_argument when the counts are not nObj, a value is not a
// finite number, or some l_k is not below h_k.
Normalisation parseNormalisation(const std::string& text, std::size_t nObj);

// The members of the front that the choice picks, in the order of the
// choice (best first), by their indices in the front. A front point with a
// NaN objective is never picked. Empty when no member qualifies (bounds that
// no member meets, or an empty front). Throws std::invalid_argument when
// the choice's or the normalisation's sizes are not the front's number of
// objectives.
std::vector<std::size_t> choose(const Front& front, const Choice& choice,
                                const Normalisation& normalisation);
// The same, normalised by the front's own ideal and nadir points.
std::vector<std::size_t> choose(const Front& front, const Choice& choice);

// The individual measures, for a front normalised as above:
// each member's signed distance from the hyperplane through the extremes
// (the members least in each objective), positive on the ideal's side; where
// the extremes do not span a hyperplane, the one whose normalised objectives
// sum to 1.
std::vector<double> kneeDistances(const Front& front, const Normalisation& normalisation);
// Each member's trade-off: over every other member that is better in some
// objective, the least ratio of what moving to it loses (the sum of the
// normalised objectives in which it is worse) to what it gains (the sum in
// which it is better); +inf for a member that no other is better than in
// any objective.
std::vector<double> tradeoffs(const Front& front, const Normalisation& normalisation);
// Each member's pseudo-weight vector: objective k's share of
// (high_k - f_k) / (high_k - low_k) over the objectives.
std::vector<std::vector<double>> pseudoWeights(const Front& front,
                                               const Normalisation& normalisation);

}  // namespace microag
