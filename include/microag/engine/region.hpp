// A region of interest in objective space (docs/choosing.md#a-search-that-aims):
// bounds on some objectives ("f1<=0.2, f3<=0.5"), an aspiration point, or
// both. The points of an aspiration point's region are those it dominates
// and those that dominate it (the two cones of its dominance, as a reference
// point of R-NSGA-II or an aspiration of reference-point methods aims at the
// part of the front nearest it). The text of a bound is also the one that
// choosing from a front reads (indicators/choice.hpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace microag {

// A bound on one objective's value: f_objective <= value (or >=, < and >).
struct ObjectiveBound {
  enum class Relation { atMost, below, atLeast, above };
  std::size_t objective;  // from 0
  Relation relation;
  double value;
  bool holds(const double* point) const;
  // How far the point's value lies on the wrong side of the bound (0 when
  // on the bound or on its side).
  double beyond(const double* point) const;
};

// "fK" as an objective's index from 0, K from 1 to nObj, or any K from 1 when
// nObj is 0. Throws std::invalid_argument with the reason.
std::size_t parseObjective(const std::string& text, std::size_t nObj);
// "fK<=v" (also <, >= and >; blanks around the parts allowed), K from 1 to
// nObj, or any K from 1 when nObj is 0. Throws std::invalid_argument with
// the reason, naming the part that is wrong.
ObjectiveBound parseBound(const std::string& text, std::size_t nObj);
// "fK<=v": the text that parseBound reads back as the same bound.
std::string boundText(const ObjectiveBound& b);

struct Region {
  std::vector<ObjectiveBound> bounds;  // all of them hold inside
  std::vector<double> point;           // an aspiration point, or empty

  bool given() const { return !bounds.empty() || !point.empty(); }
  // Whether it is a region among nObj objectives: each bound's objective
  // below nObj, and the point, if any, of nObj values.
  bool fits(std::size_t nObj) const;
  // Whether the point of objective values lies in the region.
  bool contains(const double* z) const;
  // How far outside the region the point lies, each objective's difference
  // divided by its scale: the Euclidean length of the excesses beyond the
  // bounds, and of the distance to the nearer cone of the aspiration point;
  // 0 inside.
  double distance(const double* z, const double* scale) const;
};

// Bounds separated by commas ("f1<=0.2, f3<=0.5"), objectives from f1 up (the
// number of objectives is checked with the configuration); an empty text is
// none. Throws std::invalid_argument with the reason.
std::vector<ObjectiveBound> parseBounds(const std::string& text);
// "f1<=0.2,f3<=0.5"; "" for none.
std::string boundsText(const std::vector<ObjectiveBound>& bounds);
// Finite numbers separated by commas ("0.3,0.4"); an empty text is none.
// Throws std::invalid_argument with the reason.
std::vector<double> parsePoint(const std::string& text);
// "0.3,0.4"; "" for none.
std::string pointText(const std::vector<double>& point);

// The region as a summary names it: "f1<=0.2,f3<=0.5", "around (0.3,0.4)"
// for an aspiration point, or both joined by " and ".
std::string regionText(const Region& region);

}  // namespace microag
