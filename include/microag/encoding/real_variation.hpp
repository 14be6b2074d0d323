// Real-coded variation on a chromosome's decoded values: simulated binary
// crossover and polynomial mutation, both bounded, as Deb and his co-authors
// give them for NSGA-II, and the encoding that writes values back to digits.
// All draws come from the subtractive generator (random.hpp).
#pragma once

class Representacion;

namespace microag {

// Simulated binary crossover of the n values a and b within [linf, lsup]:
// each variable with probability 0.5 (one flip), when the two differ, gets a
// spread of distribution index eta (one draw), and the two children exchange
// it with probability 0.5 (one flip). Variables whose bounds are not finite,
// or whose values are not numbers, are left alone.
void simulatedBinaryCrossover(double* a, double* b, const double* linf, const double* lsup, int n,
                              double eta);

// Polynomial mutation of the n values x within [linf, lsup]: each variable
// with probability p (one flip) moves by a perturbation of distribution
// index eta (one draw). Returns the number of variables moved.
int polynomialMutation(double* x, const double* linf, const double* lsup, int n, float p,
                       double eta);

// The same two variations on chromosomes: on the values that
// Representacion::decodeAll gives, with the values they move written back as
// encodeAll writes them, the others' digits kept; the same draws and digits
// as decoding, varying and encoding the whole chromosomes. Where each
// variable's digits hold its value alone (base 2 with the per-variable Gray
// code, or another base), only the variables drawn are decoded and written.
// Each returns the number of digits that changed.
int simulatedBinaryCrossover(const Representacion& r, int* a, int* b, double eta);
int polynomialMutation(const Representacion& r, int* cromosoma, float p, double eta);

// Writes the ngenes values into the chromosome's digits: each value rounded
// to its variable's precision, then to the nearest value its digits can hold
// within its bounds, in the representation's base and Gray code. A variable
// without digits, or a value that is not a number, keeps its digits. Returns
// the number of digits that changed.
int encodeAll(const Representacion& r, const double* values, int* cromosoma);

}  // namespace microag
