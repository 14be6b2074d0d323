// Mutation of a chromosome's digits by skips: instead of one trial flip(p)
// per digit, one uniform draw gives the number of digits passed over before
// the next mutated one. The mutated digits follow the same law (each digit
// independently with probability p) from fewer draws, so the random stream
// is another than the per-digit trials'; the engine's own mutation keeps
// those (Representacion::mutationBySkips chooses).
#pragma once

class Representacion;

namespace microag {

// The gaps between mutated digits for a probability p: geometric, the count
// of digits passed over being k with probability (1 - p)^k p.
class MutationGap {
 public:
  explicit MutationGap(float p);
  // The digits passed over before the next mutated one, at most `limit`
  // (limit meaning that none of the next `limit` digits mutates). Takes one
  // draw randomperc() u and gives floor(log(u) / log(1 - p)); takes no draw
  // for p at least 1 (0: every digit) or not above 0 (limit: none).
  int next(int limit) const;

 private:
  double logKeep;  // log(1 - p), below 0 for p strictly between 0 and 1
  bool every;      // p at least 1
  bool none;       // p not above 0, or not a number
};

// Each digit of the chromosome mutates with probability p into a different
// digit, drawn as Representacion::muta draws it (rnd(0, base - 1) until it
// differs), right after the gap that reached it. Returns the number of
// digits changed.
int mutateBySkips(const Representacion& r, int* cromosoma, float p);

}  // namespace microag
