/*
 * Mutates a chromosome by drawing the gap to each next mutated gene, so random draws grow with the
 * mutations, not the length.
 */
#include "encoding/mutation_skips.hpp"

#include <cmath>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>

namespace microag {

// A p that is not a number counts as none; logKeep's 0 is never divided by, since next returns
// earlier.
MutationGap::MutationGap(float p)
    : logKeep(p > 0.0f && p < 1.0f ? std::log1p(-static_cast<double>(p)) : 0.0),
      every(p >= 1.0f),
      none(!(p > 0.0f)) {}

int MutationGap::next(int limit) const {
  if (every || limit <= 0) {
    return 0;
  }
  if (none) {
    return limit;
  }
  // With p = 0.5 and u = 0.3, -1.204 / -0.693 = 1.74, so one gene is skipped.
  const double u = randomperc();
  // u = 0 gives an infinite gap, which the comparison keeps at limit.
  const double gap = std::floor(std::log(u) / logKeep);
  return gap < static_cast<double>(limit) ? static_cast<int>(gap) : limit;
}

int mutateBySkips(const Representacion& r, int* cromosoma, float p) {
  const MutationGap gap(p);
  const int n = r.nBits;
  int changed = 0;
  // A gap equal to the genes left after i puts i at n, ending the loop.
  for (int i = gap.next(n); i < n; i += 1 + gap.next(n - i - 1)) {
    ++changed;
    int digit = rnd(0, r.base - 1);
    while (digit == cromosoma[i]) {
      digit = rnd(0, r.base - 1);
    }
    cromosoma[i] = digit;
  }
  return changed;
}

}  // namespace microag
