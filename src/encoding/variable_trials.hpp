// The trials flip(p) of an operator over a chromosome's variables, in order.
#pragma once

#include <microag/random/random.hpp>
#include "random/trials.hpp"

namespace microag {

// Below this many variables the trials are made one call of flip at a time:
// a stretch's set-up costs more than the few trials it saves.
inline constexpr int kFewVariables = 16;

// One trial flip(p) for each of the n variables, onSuccess(v) called at each
// success; the draws of n calls of flip(p) with onSuccess's among them (what
// it draws moves the later trials further into the table). From
// kFewVariables on, the trials run by trials::run.
template <typename OnSuccess>
void eachVariableTrial(int n, float p, OnSuccess onSuccess) {
  if (n < kFewVariables) {
    for (int v = 0; v < n; ++v) {
      if (flip(p) == 1) {
        onSuccess(v);
      }
    }
    return;
  }
  trials::run(n, FlipThreshold(p), [&](int v) {
    onSuccess(v);
    return true;
  });
}

}  // namespace microag
