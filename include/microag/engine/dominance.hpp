// The codes that MicroAG::Domina(a, b) returns. Every comparison of
// individuals in the engine, the memory and the archive reads one of these.
#pragma once

namespace microag {

// a dominates b: the smaller constraint measure, or, on equal measures,
// nowhere worse and somewhere better.
constexpr int kDomina = 1;
// b dominates a.
constexpr int kIsDominated = -1;
// Equal constraint measures and every objective equal (or not a number).
constexpr int kEqual = 0;
// Equal constraint measures and neither dominates.
constexpr int kIncomparable = 11;

}  // namespace microag
