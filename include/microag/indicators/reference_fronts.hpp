// The reference front and the hypervolume's reference point of every problem
// of the catalogue, made from the problem's entry (Problem::referenceFront in
// problem/catalogue.hpp).
//
// A front known in closed form is the points that the problem gives, the
// non-dominated ones thinned where they sample a curve; a front without one
// was computed once by microag-generate-fronts and ships as data (fronts/,
// built into the library). The reference point is the one the problem gives,
// or else the front's nadir point moved out by a tenth of its extent
// (defaultReferencePoint).
#pragma once

#include <cstddef>
#include <string>

#include <microag/indicators/indicators.hpp>

namespace microag {

// How many points a two-objective reference front keeps when it is thinned:
// about this many, spread evenly along it (thinning.hpp).
constexpr std::size_t kFrontPoints2 = 1000;

// The reference of the named problem for nObj objectives. Throws
// std::invalid_argument naming the problem when the catalogue has no such
// problem, or the problem cannot have nObj objectives; std::logic_error when
// the problem's entry gives no reference front, or its data file was not
// built in.
Reference problemReference(const std::string& name, std::size_t nObj);

}  // namespace microag
