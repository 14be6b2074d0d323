// The trials flip(p) of an operator over a chromosome's variables, in order.
#pragma once

#include <cstdint>

#include <microag/random/random.hpp>
#include "encoding/kept_threshold.hpp"
#include "random/refresh.hpp"
#include "random/trials.hpp"

namespace microag {

// Below this many variables the trials are made one call of flip at a time:
// a stretch's set-up costs more than the few trials it saves.
inline constexpr int kFewVariables = 16;

// One trial flip(p) for each of the n variables, onSuccess(v) called at each
// success; the draws of n calls of flip(p) with onSuccess's among them.
// onSuccess returns whether it drew. kept keeps p's threshold for the
// caller. The table entries of a stretch of trials are compared sixteen at a
// time (a refresh compares its new ones as it makes them), and its successes
// handled one after another until one draws, which starts a new stretch
// after what it drew.
template <typename OnSuccess>
void eachVariableTrial(int n, float p, KeptThreshold& kept, OnSuccess onSuccess) {
  if (n < kFewVariables) {
    for (int v = 0; v < n; ++v) {
      if (flip(p) == 1) {
        onSuccess(v);
      }
    }
    return;
  }
  const double threshold = kept.of(p).value;
  int trial = 0;
  while (trial < n) {
    // The entries after jrand up to entry 54, then the refreshed table from
    // entry 1, as randomperc hands them out.
    std::uint64_t passing = 0;
    const bool refreshed = jrand >= 54;
    if (refreshed) {
      jrand = 0;
      passing = refresh::passing(threshold);
    }
    const int from = jrand + 1;
    const int end = n - trial < 55 - from ? from + n - trial : 55;
    passing = refreshed ? passing & trials::lowBits(end) & ~trials::lowBits(from)
                        : trials::passingEntries(from, end, threshold);
    bool drew = false;
    for (; passing != 0; passing &= passing - 1) {
      const int k = trials::lowestBit(passing);
      jrand = k;
      if (onSuccess(trial + k - from)) {
        trial += k - from + 1;
        drew = true;
        break;
      }
    }
    if (!drew) {
      trial += end - from;
      jrand = end - 1;
    }
  }
}

}  // namespace microag
