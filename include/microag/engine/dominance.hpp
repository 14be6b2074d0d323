// The codes that MicroAG::Domina(a, b) returns. Every comparison of
// individuals in the engine, the memory and the archive reads one of these.
#pragma once

namespace microag {

// a dominates b: the smaller constraint measure, or, on equal measures,
// nowhere worse and somewhere better.
constexpr int kDomina = 1;
// b dominates a.
constexpr int kEsDominado = -1;
// Equal constraint measures and every objective equal (or not a number).
constexpr int kIguales = 0;
// Equal constraint measures and neither dominates.
constexpr int kNoComparables = 11;

}  // namespace microag
