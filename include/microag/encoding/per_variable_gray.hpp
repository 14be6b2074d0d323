// How a base-2 chromosome's digits are read as binary numbers. The
// whole-chromosome Gray step is the engine's own: a binary digit is the
// parity of every Gray digit up to its position, so one changed digit
// complements the binary digits of its variable's higher positions and of
// every later variable. The per-variable code keeps a change within its
// variable: each variable's digits are a reflected Gray code of their own,
// read from the variable's most significant digit (its last position), so
// one changed digit moves only its own variable, to a neighbouring value in
// the Gray sense (the values whose codes differ in that one digit).
#pragma once

class Representacion;

namespace microag {

enum class GrayMode {
  cromosoma,    // one Gray step over the whole chromosome, lowest position first
  perVariable,  // a reflected Gray code per variable, most significant digit first
};

// The value of variable v of a base-2 chromosome whose digits are a
// reflected Gray code per variable: the binary digits b[j] of the variable's
// k digits g[j] (position start(v) + j, j = 0 the least significant) are
// b[k-1] = g[k-1] and b[j] = b[j+1] XOR g[j] below, a digit other than 1
// counting as 0; the value is linf + ((lsup - linf) * S) / (2^k - 1) for
// S = the sum of b[j] 2^j, the scaling of the engine's own decoding.
// Allocates nothing.
double decodePerVariableGray(const Representacion& r, int v, const int* cromosoma);
// The same for a variable whose first digit is at start.
double decodePerVariableGrayAt(const Representacion& r, int v, int start, const int* cromosoma);
// The values of all variables in one pass; what decodePerVariableGray
// gives for each.
void decodeAllPerVariableGray(const Representacion& r, const int* cromosoma, double* values);

}  // namespace microag
