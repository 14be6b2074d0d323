// Gene-level operators that treat a variable's digits as one unit, options
// beside the engine's two-point crossover and per-gene mutation. With the
// per-variable Gray code (per_variable_gray.hpp) they move whole variables
// between parents and give a variable a fresh value without disturbing the
// others. All draws come from the subtractive generator (random.hpp).
#pragma once

class Representacion;

namespace microag {

// How a pair of children is crossed when the crossover trial succeeds.
enum class Crossover {
  twoPoint,     // the engine's own: the genes between two cut points
  perVariable,  // uniform over variables: each variable's digits as one unit
};

// Uniform crossover over variables: for each variable in order, one
// flip(0.5); on 1 the two chromosomes exchange all of that variable's digits.
// Takes ngenes draws, a variable without digits included.
void crossPerVariable(const Representacion& r, int* a, int* b);

// Each variable in order, with probability p (one flip(p)), gets a new value:
// each of its digits, from the first, is drawn anew with rnd(0, base - 1), as
// genera draws a chromosome's. Returns the number of digits that changed.
int resetVariables(const Representacion& r, int* cromosoma, float p);

}  // namespace microag
